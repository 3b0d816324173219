import { describe, expect, it } from 'vitest'
import { COUNTRIES, countryName } from './countries'
import { AvatarPictures, avatarNumberUrl, avatarUrl } from './avatars'
import { getImageUrl, resolveTicketAttachUrl } from './media'
import { joinOrigin } from './client'

// The fixed order of the table, as the service and the other clients of the product list it.
const CODES =
  'AF AL DZ AS AD AO AI AQ AG AR AM AW AU AT AZ BS BH BD BB BY BE BZ BJ BM BT BO BA BW BR BN BG BF BI KH CM CA CV KY CF TD CL CN CO KM CG CD CR CI HR CU CY CZ DK DJ DM DO EC EG SV GQ ER EE ET FJ FI FR GF PF GA GM GE DE GH GI GR GL GD GP GU GT GN GW GY HT HN HK HU IS IN ID IR IQ IE IL IT JM JP JO KZ KE KI KP KR KW KG LA LV LB LS LR LY LI LT LU MO MK MG MW MY MV ML MT MH MQ MR MU YT MX FM MD MC MN ME MS MA MZ MM NA NR NP NL NC NZ NI NE NG NU NO OM PK PW PS PA PG PY PE PH PL PT PR QA RE RO RU RW KN LC VC WS SM ST SA SN RS SC SL SG SK SI SB SO ZA SS ES LK SD SR SZ SE CH SY TW TJ TZ TH TL TG TK TO TT TN TR TM TV UG UA AE GB US UY UZ VU VA VE VN VG VI YE ZM ZW'

describe('COUNTRIES', () => {
  it('holds the 220 codes once each, in the fixed order', () => {
    expect(COUNTRIES.map((c) => c.code).join(' ')).toBe(CODES)
    expect(new Set(COUNTRIES.map((c) => c.code)).size).toBe(220)
  })

  it('names every country in Latin and in Arabic script', () => {
    for (const { code, en, ar } of COUNTRIES) {
      expect(en, code).toMatch(/^[A-Za-z][A-Za-z .,'-]*$/)
      expect(ar, code).toMatch(/^[\p{Script=Arabic}][\p{Script=Arabic}\p{Mn} ]*$/u)
    }
  })

  it('is the English alphabetical list, with North Macedonia and Eswatini under their former names', () => {
    const sortName = (c: { code: string; en: string }) =>
      ({ MK: 'Macedonia', SZ: 'Swaziland' })[c.code] ?? c.en
    const names = COUNTRIES.map((c) => sortName(c).toLowerCase())
    expect(names).toEqual([...names].sort())
  })

  it.each([
    ['AF', 'Afghanistan', 'أفغانستان'],
    ['AL', 'Albania', 'ألبانيا'],
    ['DZ', 'Algeria', 'الجزائر'],
    ['CD', 'Congo, Democratic Republic', 'جمهورية الكونغو الديمقراطية'],
    ['CI', "Cote d'Ivoire", 'ساحل العاج'],
    ['KP', 'Korea, North', 'كوريا الشمالية'],
    ['KR', 'Korea, South', 'كوريا الجنوبية'],
    ['MK', 'North Macedonia', 'مقدونيا الشمالية'],
    ['PS', 'Palestine', 'فلسطين'],
    ['SA', 'Saudi Arabia', 'المملكة العربية السعودية'],
    ['SZ', 'Eswatini', 'إسواتيني'],
    ['SY', 'Syria', 'سوريا'],
    ['AE', 'United Arab Emirates', 'الإمارات العربية المتحدة'],
    ['VA', 'Vatican City', 'الفاتيكان'],
    ['VG', 'Virgin Islands, British', 'جزر العذراء البريطانية'],
    ['VI', 'Virgin Islands, U.S.', 'جزر العذراء الأمريكية'],
    ['YE', 'Yemen', 'اليمن'],
    ['ZM', 'Zambia', 'زامبيا'],
    ['ZW', 'Zimbabwe', 'زيمبابوي'],
  ])('%s is "%s" / "%s"', (code, en, ar) => {
    expect(COUNTRIES.find((c) => c.code === code)).toEqual({ code, en, ar })
  })
})

describe('countryName', () => {
  it.each([
    [' sa ', 'ar', 'المملكة العربية السعودية'],
    ['sa', 'en', 'Saudi Arabia'],
    ['SY', undefined, 'Syria'],
    ['jo', 'fr', 'Jordan'],
    ['xx', 'ar', 'XX'],
    ['', 'ar', ''],
    [null, 'en', ''],
  ])('%j in %s is %j', (code, language, expected) => {
    expect(countryName(code, language)).toBe(expected)
  })
})

describe('avatars', () => {
  it('carries 66 pictures numbered 0 to 65', () => {
    expect(AvatarPictures).toHaveLength(66)
    expect(AvatarPictures.every((url) => typeof url === 'string' && url !== '')).toBe(true)
    expect(new Set(AvatarPictures).size).toBe(66)
  })

  it.each([
    [0, 0],
    [65, 65],
    [66, null],
    [-1, null],
    [1.5, null],
  ])('picture %s is %s', (index, picture) => {
    expect(avatarUrl(index)).toBe(picture === null ? '' : AvatarPictures[picture])
  })

  it.each([
    [1, 0],
    [2, 1],
    [66, 65],
    [0, 0],
    [undefined, 0],
    [null, 0],
    [67, 0],
  ])('avatar number %s shows picture %s', (avatarNumber, picture) => {
    expect(avatarNumberUrl(avatarNumber)).toBe(AvatarPictures[picture])
  })
})

describe('media addresses', () => {
  const origin = 'http://127.0.0.1:8787'
  it.each([
    ['/uploads/vip/1.svg', `${origin}/uploads/vip/1.svg`],
    ['uploads/vip/1.svg', `${origin}/uploads/vip/1.svg`],
    ['https://cdn.example/a.png', 'https://cdn.example/a.png'],
    ['HTTP://cdn.example/a.png', 'HTTP://cdn.example/a.png'],
    ['httpdocs/a.png', `${origin}/httpdocs/a.png`],
    ['//elsewhere.example/a.png', `${origin}/elsewhere.example/a.png`],
    ['javascript:alert(1)', `${origin}/javascript:alert(1)`],
    ['', ''],
    [null, ''],
  ])('%j is shown from %j', (path, url) => {
    expect(getImageUrl(path)).toBe(url)
    expect(resolveTicketAttachUrl(path)).toBe(url)
  })

  it.each([
    ['http://a.example', '/x', 'http://a.example/x'],
    ['http://a.example/', 'x', 'http://a.example/x'],
    ['http://a.example//', '//x', 'http://a.example/x'],
  ])('joins %s and %s with one slash', (o, p, expected) => {
    expect(joinOrigin(o, p)).toBe(expected)
  })
})
