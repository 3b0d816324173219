// The customer's signed-in state at the launcher's start: it is local storage, so it shows before the lobby
// has painted; only the vault's remembered logins wait for the lobby.
import { afterEach, describe, expect, it, vi } from 'vitest'
import { flushPromises, mount } from '@vue/test-utils'
import { defineComponent, h, ref, shallowRef } from 'vue'
import type { LauncherTabId } from '../frame/launcherTabs'
import { useLauncherPageHooks } from '../page/launcherPage'
import { launcherHookGroups } from '../page/pageHooks'
import { customerSavedLogins } from '../vault/savedAccountLogins'
import { customerAccount } from './account/customerStore'
import { restCustomerServices } from './account/customerServices'

afterEach(() => {
  vi.restoreAllMocks()
  localStorage.clear()
  customerAccount.handleCustomerServiceSignOut()
})

describe('the customer session at the launcher start', () => {
  it('is signed in at once from storage, before the lobby paints and before any answer; the vault waits', async () => {
    localStorage.setItem('customerServiceLoggedIn', 'true')
    localStorage.setItem('customerEmail', 'sara@example.com')
    localStorage.setItem('customerId', '1')
    const profile = vi.spyOn(restCustomerServices, 'getProfileById').mockReturnValue(new Promise(() => {}))
    const vault = vi.spyOn(customerSavedLogins, 'load')
    const groups = launcherHookGroups()
    const page = mount(
      defineComponent({
        setup() {
          useLauncherPageHooks(
            groups.afterPaint,
            {
              activeTab: ref<LauncherTabId>('rooms'),
              setActiveTab: () => {},
              searchQuery: ref(''),
              selectedRoom: shallowRef(null),
              lobbyPainted: new Promise<void>(() => {}),
            },
            groups.atStart,
          )
          return () => h('i')
        },
      }),
    )
    await vi.waitFor(() => expect(customerAccount.customerServiceLoggedIn.value).toBe(true), { timeout: 15_000 })
    expect(customerAccount.customerEmail.value).toBe('sara@example.com')
    expect(profile).toHaveBeenCalledWith('1')
    await flushPromises()
    expect(vault).not.toHaveBeenCalled()
    page.unmount()
  })

  it("without a kept session the account's code waits for the lobby like the other features", async () => {
    const groups = launcherHookGroups()
    expect(groups.atStart).toEqual([])
    const [first] = groups.afterPaint
    await expect(first!()).resolves.toMatchObject({ name: 'customer account' })
  })

  it('a sign-in before the deferred hooks load is not restored a second time', async () => {
    localStorage.setItem('customerServiceLoggedIn', 'true')
    localStorage.setItem('customerEmail', 'sara@example.com')
    localStorage.setItem('customerId', '1')
    const profile = vi.spyOn(restCustomerServices, 'getProfileById').mockReturnValue(new Promise(() => {}))
    customerAccount.restoreCustomerSession()
    customerAccount.restoreCustomerSession()
    expect(profile).toHaveBeenCalledTimes(1)
  })
})
