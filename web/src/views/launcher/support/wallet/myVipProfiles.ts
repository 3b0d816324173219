// The signed-in customer's own registered names, read from the service's (cached) list of all VIP profiles:
// the add-points dialog offers them as boost targets and the showcase as gift senders.
import { shallowRef } from 'vue'
import type { VipProfile } from '@/views/room/profiles/vipProfileView'
import { storedCustomerId } from './pointsHistory'
import type { WalletServices } from './walletServices'

export function createMyVipProfiles(services: Pick<WalletServices, 'getAllVipProfiles'>) {
  const myVipProfiles = shallowRef<readonly VipProfile[]>([])

  async function loadMyVipProfiles(): Promise<readonly VipProfile[]> {
    const customerId = storedCustomerId()
    if (!customerId) {
      myVipProfiles.value = []
      return myVipProfiles.value
    }
    let own: VipProfile[] = []
    try {
      const all = await services.getAllVipProfiles()
      own = all.filter((profile) => profile && String(profile.user_id) === customerId)
    } catch {
      // No list: no own profiles.
    }
    if (storedCustomerId() === customerId) myVipProfiles.value = Object.freeze(own)
    return myVipProfiles.value
  }

  return {
    myVipProfiles,
    loadMyVipProfiles,
    forget: () => {
      myVipProfiles.value = []
    },
  }
}

export type MyVipProfiles = ReturnType<typeof createMyVipProfiles>
