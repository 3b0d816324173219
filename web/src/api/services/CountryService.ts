// The lobby's countries; they change rarely, so they stay fresh in the cache for five minutes.
import { cachedGet } from '../cache'

export const CountryService = {
  getAllCountries: () => cachedGet('/countries', { staleMs: 300_000 }),
}
