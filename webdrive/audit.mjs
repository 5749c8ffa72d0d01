// Lighthouse's audits of a page as served from a folder, in a headless
// Chromium of its own; knows nothing of Ostrel.

import lighthouse from 'lighthouse';

import { launch, serve } from './browser.mjs';

// Resolves to { version, scores, failed }: each category's score out of
// 100, and the audits that count towards a score and did not pass, as
// { category, id, title, score, details } (details: what it found, short).
export async function audit(folder, page, { files = null } = {}) {
  const server = await serve(folder, { files });
  let chromium;
  try {
    chromium = await launch();
    const [tab] = await chromium.browser.pages();
    const { lhr } = await lighthouse(`${server.url}${page}`,
                                     { logLevel: 'error', output: 'json' },
                                     undefined, tab);
    if (lhr.runtimeError) {
      throw new Error(`Lighthouse: ${lhr.runtimeError.message}`);
    }
    const scores = {};
    const failed = [];
    for (const [id, category] of Object.entries(lhr.categories)) {
      scores[id] = Math.round(category.score * 100);
      for (const ref of category.auditRefs) {
        const result = lhr.audits[ref.id];
        if (ref.weight > 0 && result.score !== null && result.score < 1) {
          failed.push({ category: id, id: ref.id, title: result.title,
                        score: result.score,
                        details: JSON.stringify(result.details?.items?.slice(0, 3) ?? [])
                            .slice(0, 300) });
        }
      }
    }
    return { version: lhr.lighthouseVersion, scores, failed,
             warnings: lhr.runWarnings };
  } finally {
    await chromium?.close();
    await server.close();
  }
}
