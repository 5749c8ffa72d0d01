# Who and what the desktop entry, the AppStream entry, the Windows
# program's version resource and the packages name.
set(OSTREL_APP_ID "org.ostrel.Ostrel")
set(OSTREL_HOMEPAGE "https://ostrel.org/")
set(OSTREL_SCREENSHOT_URL "${OSTREL_HOMEPAGE}ostrel.png") # docs/ostrel.png
set(OSTREL_DEVELOPER "The Ostrel developers")
set(OSTREL_MAINTAINER "Ostrel developers <developers@ostrel.org>")
set(OSTREL_LICENSE "LicenseRef-proprietary")
set(OSTREL_RELEASE_DATE "2026-12-18")
set(OSTREL_RELEASE_DATE_RFC2822 "Fri, 18 Dec 2026 12:00:00 +0000")
