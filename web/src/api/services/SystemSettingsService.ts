// The service's pause flags (see useSystemPause).
import { cachedGet } from '../cache'

export const SystemSettingsService = {
  list: () => cachedGet('/system-settings'),
}
