// An address as a CSS url() value. The address is quoted and every character that could end the quoted text
// or the declaration is escaped, so a picture address from the service stays one address.
export function cssUrl(address: string): string {
  return `url("${address.replace(/["\\\n\r\f]/g, (c) => `\\${c.charCodeAt(0).toString(16)} `)}")`
}
