// node web/compress.mjs FILE...: writes FILE.gz (gzip, level 9) and FILE.br (brotli, quality 9: 11 takes ten times as long for a few per cent)
// beside each file, for servers that send a file's compressed copy with Content-Encoding.
// A copy that would be no smaller than its file is not kept (a server then sends the file).
import { brotliCompressSync, gzipSync, constants } from 'node:zlib';
import { readFileSync, renameSync, rmSync, writeFileSync } from 'node:fs';

for (const file of process.argv.slice(2)) {
  const bytes = readFileSync(file);
  const copies = {
    gz: () => gzipSync(bytes, { level: 9 }),
    br: () => brotliCompressSync(bytes, { params: {
      [constants.BROTLI_PARAM_QUALITY]: 9, [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length } }),
  };
  const said = [];
  for (const [ext, make] of Object.entries(copies)) {
    const out = `${file}.${ext}`;
    const packed = make();
    if (packed.length >= bytes.length) {
      rmSync(out, { force: true });
      continue;
    }
    writeFileSync(out + '.tmp', packed);
    renameSync(out + '.tmp', out);
    said.push(`${ext} ${(packed.length / 1048576).toFixed(2)} MB`);
  }
  console.error(`compress: ${file}: ${(bytes.length / 1048576).toFixed(2)} MB; ${said.join(', ') || 'no smaller copy'}`);
}
