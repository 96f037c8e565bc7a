// node --experimental-websocket web/icons.mjs SIZES SVG=OUT_PREFIX...: draws each SVG icon into
// OUT_PREFIX-SIZE.png at each of SIZES (comma-separated), in headless Chromium (the pages' icons and favicons, from
// the menu icons the native build draws).
import { readFileSync, writeFileSync } from 'node:fs';
import { launch } from './tests/browser.mjs';

const [sizeList, ...pairs] = process.argv.slice(2);
const sizes = sizeList.split(',');
const browser = await launch({ width: 600, height: 600 });
try {
  for (const pair of pairs) {
  const [svg, prefix] = pair.split('=');
  const source = 'data:image/svg+xml;base64,' + readFileSync(svg).toString('base64');
  for (const size of sizes.map(Number)) {
    const png = await browser.eval(`(async () => {
      const img = new Image();
      img.src = ${JSON.stringify(source)};
      await img.decode();
      const c = document.createElement('canvas');
      c.width = c.height = ${size};
      c.getContext('2d').drawImage(img, 0, 0, ${size}, ${size});
      return c.toDataURL('image/png').split(',')[1];
    })()`);
    writeFileSync(`${prefix}-${size}.png`, Buffer.from(png, 'base64'));
  }
  }
} finally {
  await browser.close();
}
