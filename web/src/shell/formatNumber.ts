// Whole numbers with the reader's digit grouping. Arabic keeps the Western digits that every other number of
// the application uses, so a balance and the amount typed beside it read alike.
const formats = new Map<string, Intl.NumberFormat>()

export function formatNumber(value: number, locale: string): string {
  const tag = locale === 'ar' ? 'ar-u-nu-latn' : 'en'
  let format = formats.get(tag)
  if (!format) formats.set(tag, (format = new Intl.NumberFormat(tag, { maximumFractionDigits: 0 })))
  return format.format(value)
}
