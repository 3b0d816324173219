// The countries a sign-up phone number may come from, with their international calling codes, and the folding
// of a typed number into plain digits (Arabic keyboards type Arabic-Indic digits and direction marks).
import { COUNTRIES } from '@/api/countries'

/** ISO 3166-1 alpha-2 code → ITU-T E.164 calling code. */
export const PHONE_DIAL_CODES: Readonly<Record<string, string>> = Object.freeze({
  AE: '+971', AF: '+93', AL: '+355', AM: '+374', AR: '+54', AT: '+43', AU: '+61', AZ: '+994', BA: '+387',
  BD: '+880', BE: '+32', BG: '+359', BH: '+973', BR: '+55', CA: '+1', CH: '+41', CL: '+56', CN: '+86',
  CO: '+57', CZ: '+420', DE: '+49', DJ: '+253', DK: '+45', DZ: '+213', EG: '+20', ES: '+34', ET: '+251',
  FI: '+358', FR: '+33', GB: '+44', GE: '+995', GR: '+30', HK: '+852', HR: '+385', HU: '+36', ID: '+62',
  IE: '+353', IL: '+972', IN: '+91', IQ: '+964', IR: '+98', IT: '+39', JO: '+962', JP: '+81', KE: '+254',
  KM: '+269', KR: '+82', KW: '+965', KZ: '+7', LB: '+961', LK: '+94', LT: '+370', LV: '+371', LY: '+218',
  MA: '+212', MR: '+222', MD: '+373', MX: '+52', MY: '+60', NG: '+234', NL: '+31', NO: '+47', NZ: '+64',
  OM: '+968', PA: '+507', PE: '+51', PH: '+63', PK: '+92', PL: '+48', PS: '+970', PT: '+351', QA: '+974',
  RO: '+40', RS: '+381', RU: '+7', SA: '+966', SD: '+249', SE: '+46', SG: '+65', SK: '+421', SO: '+252',
  SS: '+211', SY: '+963', TH: '+66', TJ: '+992', TM: '+993', TN: '+216', TR: '+90', TW: '+886', UA: '+380',
  UG: '+256', US: '+1', UZ: '+998', VE: '+58', VN: '+84', YE: '+967', ZA: '+27',
})

/** Shown first, in this order; the others follow by name. */
export const PHONE_PRIORITY_CODES: readonly string[] = Object.freeze([
  'SY', 'LB', 'EG', 'MA', 'JO', 'SA', 'AE', 'DZ', 'LY', 'TN', 'SD', 'IQ', 'KW', 'QA', 'BH', 'OM', 'YE', 'PS',
  'SO', 'DJ', 'KM', 'MR', 'SS',
])

export interface PhoneCountryOption {
  code: string
  name: string
  dial: string
  flag: string
}

/** The flag emoji: the two regional-indicator symbols of the code's letters. */
export function flagEmoji(code: string): string {
  return [...code.toUpperCase()].map((letter) => String.fromCodePoint(0x1f1e6 + letter.charCodeAt(0) - 65)).join('')
}

/** The countries of the picker in the interface's language: priority countries first, then by name. */
export function phoneCountryOptions(locale: string): PhoneCountryOption[] {
  const options = COUNTRIES.filter((country) => country.code in PHONE_DIAL_CODES).map((country) => ({
    code: country.code,
    name: (locale === 'ar' && country.ar) || country.en,
    dial: PHONE_DIAL_CODES[country.code],
    flag: flagEmoji(country.code),
  }))
  const collator = new Intl.Collator(locale, { sensitivity: 'base' })
  const rank = (code: string) => {
    const at = PHONE_PRIORITY_CODES.indexOf(code)
    return at < 0 ? PHONE_PRIORITY_CODES.length : at
  }
  return options.sort((a, b) => rank(a.code) - rank(b.code) || collator.compare(a.name, b.name))
}

const ARABIC_INDIC_ZERO = 0x0660
const EXTENDED_ARABIC_INDIC_ZERO = 0x06f0
// Left-to-right and right-to-left marks, embeddings and overrides, isolates, and the zero-width space.
const INVISIBLE_MARKS = /[\u200b\u200e\u200f\u202a-\u202e\u2066-\u2069]/g

/** Arabic-Indic and extended Arabic-Indic digits as "0" to "9"; everything else unchanged. */
export function asciiDigits(text: string): string {
  return text.replace(/[\u0660-\u0669\u06f0-\u06f9]/g, (digit) => {
    const point = digit.charCodeAt(0)
    return String(point - (point >= EXTENDED_ARABIC_INDIC_ZERO ? EXTENDED_ARABIC_INDIC_ZERO : ARABIC_INDIC_ZERO))
  })
}

/** A typed phone number as its plain ASCII digits. */
export function normalizePhoneDigits(text: string): string {
  return asciiDigits(text)
    .replace(INVISIBLE_MARKS, '')
    .replace(/\u00a0/g, ' ')
    .trim()
    .replace(/[^0-9]/g, '')
}
