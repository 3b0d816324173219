// Colours that reach the page from the service (room design, message colours) are bound through style
// objects only; on top of that a value must look like a colour, so a crafted text can never smuggle other
// declarations or a url() into a custom property.

const HEX = /^#(?:[0-9a-f]{3,4}|[0-9a-f]{6}|[0-9a-f]{8})$/i
const FUNCTIONAL = /^(?:rgb|rgba|hsl|hsla)\(\s*[-+0-9.%\s,/]+\)$/i
const NAMED = /^[a-z]{3,24}$/i

export function isCssColour(value: unknown): value is string {
  if (typeof value !== 'string') return false
  const text = value.trim()
  return text.length <= 64 && (HEX.test(text) || FUNCTIONAL.test(text) || NAMED.test(text))
}
