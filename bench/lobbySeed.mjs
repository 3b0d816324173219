// The stand-in's lobby for the launcher benchmarks: 5,000 rooms, either spread over 50 countries (100 a
// country) or all in one country, with a few VIP, hot, gifted and expired ones among them. Deterministic, so
// two runs list the same rooms.
import { seededRandom } from './roomLoad.mjs'

export const LOBBY_ROOMS = 5000
export const LOBBY_COUNTRIES = 50

const ADJECTIVES = ['Golden', 'Quiet', 'Blue', 'Desert', 'Silver', 'Evening', 'Old', 'Happy', 'Jasmine', 'Cedar']
const NOUNS = ['Nights', 'Lounge', 'Majlis', 'Breeze', 'Diwan', 'Corner', 'Garden', 'Harbour', 'Stars', 'Cafe']
const ARABIC = ['ليالي الشام', 'ديوان الأصدقاء', 'نسمة النيل', 'مجلس الطيبين', 'سهرة العرب']

const dateOnly = (ms) => new Date(ms).toISOString().slice(0, 10)

/** Replaces the stand-in's rooms and countries: `spread` puts 100 rooms in each country, `one` all in country 1. */
export function seedLobby(db, layout, { random, pick } = seededRandom(11)) {
  const template = db.rooms[0]
  const now = Date.now()
  db.countries = Array.from({ length: LOBBY_COUNTRIES }, (_, i) => ({
    id: i + 1,
    name: `Country ${i + 1}`,
    code: `C${i}`,
    flag: `/uploads/flags/${['sy', 'sa', 'eg', 'iq', 'jo'][i % 5]}.svg`,
  }))
  db.rooms = Array.from({ length: LOBBY_ROOMS }, (_, i) => {
    const id = 1000 + i
    const vip = random() < 0.1
    const gifted = random() < 0.02
    return {
      ...template,
      id,
      name: random() < 0.15 ? `${pick(ARABIC)} ${i}` : `${pick(ADJECTIVES)} ${pick(NOUNS)} ${i}`,
      country_id: layout === 'one' ? 1 : 1 + (i % LOBBY_COUNTRIES),
      owner: `Owner ${i}`,
      vip,
      vipExpiryDate: vip ? dateOnly(now + 30 * 86_400_000) : null,
      expiryDate: random() < 0.02 ? dateOnly(now - 86_400_000) : dateOnly(now + 90 * 86_400_000),
      isHot: random() < 0.04,
      recentGifts: gifted ? 1 + Math.floor(random() * 9) : 0,
      lastGiftAt: gifted ? now - Math.floor(random() * 600_000) : 0,
    }
  })
  db.presence = []
}
