// The account and administration views show dates as dd/mm/yyyy in the user's local time.
import { parseLocalDate } from './localDate'

const two = (n: number) => String(n).padStart(2, '0')

/** dd/mm/yyyy in local time; "N/A" for an empty value or one that is not a date. */
export function formatDate(value: unknown): string {
  const date = parseLocalDate(value)
  if (!date) return 'N/A'
  return `${two(date.getDate())}/${two(date.getMonth() + 1)}/${date.getFullYear()}`
}
