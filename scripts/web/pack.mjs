// Packs the page's data into one file the page fetches as soon as it opens,
// beside the code rather than after it (web/pre.js unpacks it):
//   u32 little-endian N, u32 the whole file's length, N bytes of JSON {"files": [[path, start, end], ...]},
//   then the files' bytes, each from start to end (offsets after the JSON).
//   node scripts/web/pack.mjs OUT SOURCE@/PATH...   (a folder packs every file under it, in name order)
import { readdirSync, readFileSync, renameSync, statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const [out, ...items] = process.argv.slice(2);
if (!out || items.length === 0) {
  console.error('usage: pack.mjs OUT SOURCE@/PATH...');
  process.exit(2);
}

function walk(source, target, list) {
  if (statSync(source).isDirectory()) {
    for (const name of readdirSync(source).sort()) walk(join(source, name), `${target}/${name}`, list);
  } else {
    list.push([target, source]);
  }
}

const list = [];
for (const item of items) {
  const at = item.lastIndexOf('@');
  if (at <= 0 || !item.slice(at + 1).startsWith('/')) {
    console.error(`pack.mjs: ${item}: expected SOURCE@/PATH`);
    process.exit(2);
  }
  walk(item.slice(0, at), item.slice(at + 1), list);
}

const bodies = [];
const files = [];
let size = 0;
for (const [target, source] of list) {
  const body = readFileSync(source);
  files.push([target, size, size + body.length]);
  bodies.push(body);
  size += body.length;
}
const header = Buffer.from(JSON.stringify({ files }));
const lengths = Buffer.alloc(8);
lengths.writeUInt32LE(header.length, 0);
lengths.writeUInt32LE(8 + header.length + size, 4);
writeFileSync(`${out}.tmp`, Buffer.concat([lengths, header, ...bodies]));
renameSync(`${out}.tmp`, out);
