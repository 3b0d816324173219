import { describe, expect, it } from 'vitest'
import { effectScope } from 'vue'
import { createManagePanel } from '../panel'
import type { BanRecord } from '../rules/bans'
import { deferred, flush, launcherHost, restError, roomHost, last } from '../testing/fakeHost'

const inScope = <T>(make: () => T): T => effectScope().run(make) as T
const bans = (n: number, from = 1): BanRecord[] =>
  Array.from({ length: n }, (_, i) => ({ id: from + i, targetUsername: `U${from + i}`, targetIp: '10.9.0.1', banScope: 'device', expiresAt: null }))

describe('the ban lists', () => {
  it('moves back a page when the only row of the last page is lifted', async () => {
    let list = bans(16)
    const { host, services, notices } = launcherHost({
      actor: 'dn_root',
      answers: {
        listUserBans: () => ({ success: true, data: list }),
        removeUserBan: (_room: number, id: number) => {
          list = list.filter((b) => b.id !== id)
          return {}
        },
      },
    })
    const { bans: b } = createManagePanel(host)
    await b.loadBans()
    b.loadNextBannedPage()
    expect(b.pagedBanRows.value.map((r) => r.id)).toEqual([16])
    b.selectBanRow(b.pagedBanRows.value[0])
    await b.deleteSelectedBanRow()
    expect(services.removeUserBan).toHaveBeenCalledWith(1, 16, 'dn_root')
    expect(last(notices)?.title).toBe('chat.room.toast.unbanned')
    expect([b.bannedPage.value, b.bannedTotalPages.value, b.selectedBanRowId.value]).toEqual([1, 1, null])
  })

  it('keeps the rows of a failed load, and each sub-tab’s latest answer', async () => {
    const slow = deferred<unknown>()
    let call = 0
    const { host } = launcherHost({
      answers: {
        listUserBans: () => {
          call += 1
          if (call === 1) return { data: bans(2) }
          if (call === 2) return slow.promise
          if (call === 3) return { data: bans(1, 50) }
          throw new Error('offline')
        },
      },
    })
    const { bans: b } = createManagePanel(host)
    await b.loadBans()
    const stale = b.loadBans()
    await b.loadBans()
    slow.resolve({ data: bans(9) })
    await stale
    expect(b.currentBanRows.value.map((r) => r.id)).toEqual([50])
    await b.loadBans()
    expect(b.currentBanRows.value.map((r) => r.id)).toEqual([50])
    expect(b.bansLoading.value).toBe(false)
  })

  it('bans a country by its flagged name, lifts it by the ban id, and asks the sub-tab’s own list', async () => {
    const { host, services, notices } = inScope(() => roomHost({ answers: { listCountryBans: { data: [{ id: 6, countryCode: 'JO', countryName: 'Jordan 🇯🇴' }] } } }))
    const { bans: b } = inScope(() => createManagePanel(host))
    b.changeSubTab('countries')
    await flush()
    expect(b.pagedBanRows.value[0].country).toBe('Jordan 🇯🇴')
    b.countryToBan.value = 'JO'
    await b.submitCountryBan()
    expect(services.addCountryBan).toHaveBeenCalledWith(1, { countryCode: 'JO', countryName: 'Jordan 🇯🇴', actorUsername: 'Abu Fares' })
    expect(b.countryToBan.value).toBe('')
    expect(last(notices)?.message).toBe('chat.room.toast.countryBannedBody {"country":"\u2068Jordan 🇯🇴\u2069"}')
    b.selectBanRow(b.pagedBanRows.value[0])
    await b.deleteSelectedBanRow()
    expect(services.removeCountryBan).toHaveBeenCalledWith(1, 6, 'Abu Fares')
    expect(services.listUserBans).not.toHaveBeenCalled()
  })

  it('reports a refused unban and keeps the list', async () => {
    const { host, notices } = launcherHost({
      answers: { listUserBans: { data: bans(1) }, removeUserBan: () => Promise.reject(restError({ message: 'Ban not found.' })) },
    })
    const { bans: b } = createManagePanel(host)
    await b.loadBans()
    b.selectBanRow(b.pagedBanRows.value[0])
    b.selectBanRow(b.pagedBanRows.value[0])
    expect(b.selectedBanRowId.value).toBeNull()
    b.selectBanRow(b.pagedBanRows.value[0])
    await b.deleteSelectedBanRow()
    expect(notices).toEqual([{ kind: 'error', title: 'chat.room.toast.deleteFailed', message: 'Ban not found.' }])
    expect(b.currentBanRows.value).toHaveLength(1)
  })
})
