// Tests render with the window's own catalogue instance in either language, as a window has after the start or a
// switch: both languages are loaded before any test runs.
import { loadLocale } from '@/shell/locale'

await Promise.all([loadLocale('ar'), loadLocale('en')])
