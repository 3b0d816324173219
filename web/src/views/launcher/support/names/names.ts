// This window's registered-names tab, built over the service's list of names and registered with the customer
// area (its tab, whose choice returns to the list and reads it again, and its sign-out step).
import type { LauncherPageHooks } from '../../page/launcherPage'
import { registerCustomerFeature, registerCustomerTab } from '../customerFeatures'
import { restNameServices } from './nameServices'
import { createRegisteredNames, type RegisteredNames } from './registeredNames'

export const registeredNames: RegisteredNames = createRegisteredNames({ services: restNameServices })

registerCustomerTab('customer-profile', {
  panel: () => import('./RegisteredNamesTab.vue'),
  load: () => registeredNames.showList(),
})
registerCustomerFeature({ signOut: () => registeredNames.forget() })

/** Importing this registers the tab; it has no page-lifetime work of its own. */
export const namePageHooks: LauncherPageHooks = { name: 'registered names' }
