// The added-services tab: what the customer owns (rooms, registered names, root accounts), ten a page, and the
// detail of one with the access code of a room or name revealed on request. A revealed code lives only in the
// open detail: hiding it, closing the detail or opening another masks it, and it is never written anywhere.
import { ref, shallowRef } from 'vue'
import { notify } from '@/shell/useNotifications'
import { createPagedList } from '../../pager/pagedList'
import { notifyFromText } from '../../shared/notifyFromText'
import { translateOr } from '../../shared/translateOr'
import { failureOf, statusOf } from '../account/accountTexts'
import { copyToClipboard } from '../tickets/ticketView'
import { revealFailureText, type PurchasedItem } from './shopRules'
import type { ShopServices } from './shopServices'

export interface PurchasedItemsDeps {
  services: ShopServices
  /** Puts a text on the clipboard; resolves false when it could not. */
  copyText?: (text: string) => Promise<boolean>
}

export function createPurchasedItems({ services, copyText = copyToClipboard }: PurchasedItemsDeps) {
  const addedServices = shallowRef<readonly PurchasedItem[]>([])
  const addedServicesLoading = ref(false)
  const addedServicesError = ref('')
  const paged = createPagedList(addedServices, 'keep-within')
  const showAddedServiceDetailModal = ref(false)
  const selectedAddedService = shallowRef<PurchasedItem | null>(null)
  const revealedCode = ref('')
  const revealingCode = ref(false)
  let loads = 0
  let opening = 0

  async function loadAddedServices(): Promise<void> {
    const at = ++loads
    addedServicesLoading.value = true
    addedServicesError.value = ''
    try {
      const items = await services.myPurchases()
      if (at === loads) addedServices.value = Object.freeze(items.filter((item) => item && typeof item === 'object'))
    } catch (error) {
      if (at !== loads) return
      addedServices.value = []
      const message = failureOf(error).message
      addedServicesError.value = typeof message === 'string' ? message : ''
    } finally {
      if (at === loads) addedServicesLoading.value = false
    }
  }

  function mask(): void {
    opening += 1
    revealedCode.value = ''
    revealingCode.value = false
  }

  function openAddedServiceDetail(item: PurchasedItem): void {
    mask()
    selectedAddedService.value = item
    showAddedServiceDetailModal.value = true
  }

  function closeAddedServiceDetail(): void {
    mask()
    showAddedServiceDetailModal.value = false
    selectedAddedService.value = null
  }

  async function toggleRevealCode(kind: 'room' | 'vip'): Promise<void> {
    if (revealedCode.value) {
      revealedCode.value = ''
      return
    }
    const item = selectedAddedService.value
    if (!item || revealingCode.value) return
    const at = opening
    revealingCode.value = true
    try {
      const answer = kind === 'vip' ? await services.revealVipCode(item.id) : await services.revealRoomCode(item.id)
      // A detail closed or opened again meanwhile does not receive the code.
      if (at !== opening) return
      const code = answer?.code
      if (typeof code === 'string' && code !== '') revealedCode.value = code
      else notifyFromText(translateOr('chat.support.addedServices.detail.revealEmpty', 'No code recorded for this item yet.'))
    } catch (error) {
      if (at === opening) notifyFromText(revealFailureText(failureOf(error), statusOf(error)))
    } finally {
      if (at === opening) revealingCode.value = false
    }
  }

  async function copyRevealedCode(): Promise<void> {
    const code = revealedCode.value
    if (!code) return
    const t = (name: string, fallback: string) => translateOr(`chat.support.addedServices.detail.${name}`, fallback)
    if (await copyText(code)) notify.success(t('copiedTitle', 'Copied'), t('copiedBody', 'Code copied to clipboard.'))
    else notify.error(t('copyFailedTitle', 'Copy failed'), t('copyFailedBody', 'Could not copy to clipboard.'))
  }

  return {
    addedServices,
    addedServicesLoading,
    addedServicesError,
    paginatedAddedServices: paged.rows,
    addedServicesPage: paged.page,
    addedServicesTotalPages: paged.totalPages,
    addedServicesPageList: paged.pageList,
    goToAddedServicesPage: paged.goToPage,
    pager: paged.pager,
    showAddedServiceDetailModal,
    selectedAddedService,
    revealedCode,
    revealingCode,
    loadAddedServices,
    openAddedServiceDetail,
    closeAddedServiceDetail,
    toggleRevealCode,
    copyRevealedCode,
    /** Sign-out: the list and the open detail are forgotten and the page is the first again. */
    forget(): void {
      loads += 1
      closeAddedServiceDetail()
      addedServices.value = []
      addedServicesLoading.value = false
      paged.page.value = 1
    },
  }
}

export type PurchasedItems = ReturnType<typeof createPurchasedItems>
