// The profile tab's statistics as the reader sees them: grouped like every other count of the app, in both
// languages.
import { afterEach, describe, expect, it } from 'vitest'
import { mount } from '@vue/test-utils'
import { i18n } from '@/shell/locale'
import VipProfileView from './VipProfileView.vue'
import { ROOM_PROFILE_TEXTS } from './vipProfileView'

afterEach(() => {
  i18n.global.locale.value = 'ar'
})

describe('the VIP profile statistics', () => {
  it.each(['en', 'ar'] as const)('are grouped like the card beside them (%s)', (locale) => {
    i18n.global.locale.value = locale
    const view = mount(VipProfileView, {
      props: {
        texts: ROOM_PROFILE_TEXTS,
        loading: false,
        profile: { id: 1, user_id: 1, vip_name: 'Nora', views: 9201, likes: 1234567, talk_minutes: 1500, bans: 12, active_percent: 87.5 },
        activeTab: 'profile',
        topGifters: [],
      },
      global: { plugins: [i18n] },
    })
    const value = (kind: string) => view.get(`.vip-profile__stat--${kind} .vip-profile__stat-value`).text()
    expect(['views', 'likes', 'talking', 'ban', 'active'].map(value)).toEqual(['9,201', '1,234,567', '1,500', '12', '87.5%'])
    view.unmount()
  })
})
