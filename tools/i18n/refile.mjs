#!/usr/bin/env node
// Puts every catalogue text into the file its key names (web/src/i18n/<locale>/<section>.<group>….ts): a text
// belongs to the file with the longest name its key starts with, and a file that longer names extend keeps only
// the texts directly under its name (a deeper group moves to a file of its own). Branches that add texts to the
// files they know merge cleanly; this puts the merged texts where the rule wants them. Texts, their order and
// both languages' file sets are kept; only the files change. Usage: node tools/i18n/refile.mjs [--check]
import { readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs'
import { join, resolve } from 'node:path'
import { fileURLToPath } from 'node:url'
import vm from 'node:vm'

const root = resolve(fileURLToPath(import.meta.url), '../../../web/src/i18n')
const LOCALES = ['ar', 'en']
const check = process.argv.includes('--check')

const isTree = (v) => typeof v === 'object' && v !== null && !Array.isArray(v)

/** A catalogue file's default export (plain object literals of strings). */
function load(path) {
  const source = readFileSync(path, 'utf8').replace(/^\s*export default/m, 'module.exports =')
  const sandbox = { module: {} }
  vm.runInNewContext(source, sandbox, { filename: path })
  return sandbox.module.exports
}

/** Every text of a file as [full key, text], in file order. */
function textsOf(name, tree) {
  const out = []
  const walk = (node, path) => {
    for (const [key, value] of Object.entries(node)) {
      if (isTree(value)) walk(value, `${path}.${key}`)
      else out.push([`${path}.${key}`, value])
    }
  }
  walk(tree, name.split('.')[0])
  return out
}

const isUnder = (key, name) => `${key}.`.startsWith(`${name}.`)

/** The file a key belongs in, given the file names there are (which it may extend by one). */
function ownerOf(key, names) {
  const owner = [...names].filter((n) => isUnder(key, n)).sort((a, b) => b.length - a.length)[0]
  if (!owner) return key.split('.')[0]
  const extended = [...names].some((n) => n !== owner && isUnder(n, owner))
  const depth = owner.split('.').length
  if (extended && key.split('.').length > depth + 1) return key.split('.').slice(0, depth + 1).join('.')
  return owner
}

const quote = (s) => `'${s.replace(/\\/g, '\\\\').replace(/'/g, "\\'").replace(/\n/g, '\\n')}'`
const keyText = (k) => (/^[A-Za-z_$][\w$]*$/.test(k) ? k : quote(k))

function render(name, texts) {
  const tree = {}
  for (const [key, value] of texts) {
    const parts = key.split('.').slice(1)
    let node = tree
    for (const part of parts.slice(0, -1)) node = node[part] ??= {}
    node[parts[parts.length - 1]] = value
  }
  const lines = ['export default {']
  const emit = (node, indent) => {
    for (const [k, v] of Object.entries(node)) {
      if (isTree(v)) {
        lines.push(`${indent}${keyText(k)}: {`)
        emit(v, `${indent}  `)
        lines.push(`${indent}},`)
      } else lines.push(`${indent}${keyText(k)}: ${quote(v)},`)
    }
  }
  emit(tree, '  ')
  lines.push('}', '')
  return lines.join('\n')
}

const files = Object.fromEntries(
  LOCALES.map((locale) => {
    const dir = join(root, locale)
    const entries = readdirSync(dir)
      .filter((f) => f.endsWith('.ts') && !f.endsWith('.test.ts'))
      .map((f) => [f.replace(/\.ts$/, ''), load(join(dir, f))])
    return [locale, Object.fromEntries(entries)]
  }),
)

// One set of names for both languages; grow it until every text's owner is a file.
const names = new Set(LOCALES.flatMap((l) => Object.keys(files[l])))
for (let changed = true; changed; ) {
  changed = false
  for (const locale of LOCALES)
    for (const [name, tree] of Object.entries(files[locale]))
      for (const [key] of textsOf(name, tree)) {
        const owner = ownerOf(key, names)
        if (!names.has(owner)) {
          names.add(owner)
          changed = true
        }
      }
}

let moved = 0
for (const locale of LOCALES) {
  const placed = new Map([...names].map((n) => [n, []]))
  for (const [name, tree] of Object.entries(files[locale]))
    for (const [key, value] of textsOf(name, tree)) {
      const owner = ownerOf(key, names)
      if (owner !== name) moved++
      placed.get(owner).push([key, value])
    }
  for (const [name, texts] of placed) {
    const path = join(root, locale, `${name}.ts`)
    const had = files[locale][name]
    if (!texts.length) {
      if (had && !check) rmSync(path)
      continue
    }
    const text = render(name, texts)
    if (!check && (!had || readFileSync(path, 'utf8') !== text)) {
      if (!had || JSON.stringify(textsOf(name, had)) !== JSON.stringify(texts)) writeFileSync(path, text)
    }
  }
}
console.log(check ? `${moved} texts are in the wrong file` : `${moved} texts moved`)
if (check && moved) process.exit(1)
