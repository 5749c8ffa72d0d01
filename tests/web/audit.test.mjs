// Lighthouse's audits of the page as a user's browser gets it from a web
// host: accessible, by the web's best practices, and found by search
// engines. Its speed is the benchmark's (bench/web.mjs), not a test's.

import assert from 'node:assert/strict';
import { test } from 'node:test';

import { audit } from '../../webdrive/audit.mjs';
import { pageFiles, webDir } from '../../webdrive/page.mjs';

test('Lighthouse scores the page 100 for accessibility, best practices ' +
     'and SEO', async (t) => {
  const { version, scores, failed, warnings } =
      await audit(webDir(), 'ostrel.html', { files: pageFiles });
  t.diagnostic(`Lighthouse ${version}: ${JSON.stringify(scores)}`);
  assert.deepEqual(warnings, [], 'Lighthouse ran without a warning');
  const counted = failed.filter((f) => f.category !== 'performance');
  assert.deepEqual(counted, [], 'audits that did not pass');
  for (const category of ['accessibility', 'best-practices', 'seo']) {
    assert.equal(scores[category], 100, category);
  }
});
