// Dates the service sends are either full timestamps or plain calendar dates ("2025-03-05"). JavaScript reads a
// plain date as midnight UTC, which is the previous evening west of Greenwich; the launcher means the
// calendar day wherever the user is, so plain dates are read as local dates here.

const PLAIN_DATE = /^(\d{4})-(\d{2})-(\d{2})$/

/** The value as a Date, plain calendar dates at local midnight; null when empty or not a valid date. */
export function parseLocalDate(value: unknown): Date | null {
  if (value === null || value === undefined || value === '') return null
  let date: Date
  if (value instanceof Date) {
    date = new Date(value.getTime())
  } else if (typeof value === 'number') {
    date = new Date(value)
  } else if (typeof value === 'string') {
    const plain = PLAIN_DATE.exec(value.trim())
    date = plain ? new Date(Number(plain[1]), Number(plain[2]) - 1, Number(plain[3])) : new Date(value)
  } else {
    return null
  }
  return Number.isNaN(date.getTime()) ? null : date
}

/** Local midnight of the day the time falls on, in milliseconds. */
export function startOfLocalDay(time: number | Date): number {
  const d = new Date(time)
  return new Date(d.getFullYear(), d.getMonth(), d.getDate()).getTime()
}

/** The next local midnight after the time, in milliseconds (daylight-saving days included). */
export function nextLocalMidnight(time: number): number {
  const d = new Date(time)
  return new Date(d.getFullYear(), d.getMonth(), d.getDate() + 1).getTime()
}
