// Form fields and stored values arrive as texts, numbers or anything else; the launcher only ever needs a
// whole number above zero, and 0 stands for "none".

const DIGITS = /^\+?\d+$/

/** The value as a number when it is a positive whole number (or a text of one), else 0. */
export function parsePositiveInt(value: unknown): number {
  let n: number
  if (typeof value === 'number') n = value
  else if (typeof value === 'string' && DIGITS.test(value.trim())) n = Number(value.trim())
  else return 0
  return Number.isSafeInteger(n) && n > 0 ? n : 0
}
