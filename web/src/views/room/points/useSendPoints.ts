// The send-points dialog: giving points from the user's VIP profile to another VIP in the room. The balance
// comes over REST, the transfer goes through the room session store and the service answers with the new
// balance or a refusal that carries its figures. One transfer at a time; the figures an earlier opening's
// answers carry are dropped, but a transfer that went through is always told.
import { reactive } from 'vue'
import type { RoomSession } from '@/realtime'
import { isolate } from '@/shell/bidi'
import type { Translate } from '../chat/richText'
import type { notify } from '@/shell/useNotifications'
import { afterPurchase, afterRefusal, afterTransfer, checkTransfer, LOADING, readBalance, type Balance, type TransferError } from './pointsRules'

type Id = string | number

export interface SendTarget {
  /** The member's client id. */
  id: string
  name: string
  vipId: Id | null
}

export interface SendPointsDeps {
  store: Pick<RoomSession, 'you' | 'users' | 'sendPoints'>
  getPointsBalance(vipId: Id): Promise<{ data?: unknown }>
  notify: Pick<typeof notify, 'success' | 'warning'>
  t: Translate
}

/** The name shown for a member without one. */
const NAMELESS = 'User'

function closedState() {
  return {
    show: false,
    targetClientId: '',
    targetUsername: '',
    targetVipId: null as Id | null,
    totalBalance: LOADING as Balance,
    availablePoints: LOADING as Balance,
    ownerUserId: null as Id | null,
    amount: '' as string | number,
    note: '',
    showInRoom: true,
    sending: false,
    error: '',
  }
}

export function createSendPoints(deps: SendPointsDeps) {
  const { store, notify, t } = deps
  const sendPointsModal = reactive(closedState())

  let generation = 0
  const isCurrent = (opened: number) => opened === generation && sendPointsModal.show

  const ownVipId = (): Id | null => {
    const id = store.you?.vip?.id
    return (typeof id === 'string' && id !== '') || typeof id === 'number' ? id : null
  }

  /** Loads the balance into the dialog of this opening; throws when the load fails. */
  async function loadBalance(opened: number): Promise<void> {
    const own = ownVipId()
    if (own === null) throw new Error('No VIP profile')
    const answer = await deps.getPointsBalance(own)
    if (!isCurrent(opened)) return
    Object.assign(sendPointsModal, readBalance(answer?.data))
  }

  function openSendPoints(target: SendTarget): void {
    if (ownVipId() === null) {
      notify.warning(t('chat.room.toast.sendPoints'), t('chat.room.toast.sendPointsVipRequired'))
      return
    }
    generation += 1
    const opened = generation
    Object.assign(sendPointsModal, closedState(), {
      show: true,
      targetClientId: target.id,
      targetUsername: target.name || NAMELESS,
      targetVipId: target.vipId,
    })
    loadBalance(opened).catch(() => {
      if (!isCurrent(opened)) return
      Object.assign(sendPointsModal, { totalBalance: null, availablePoints: null, ownerUserId: null })
      sendPointsModal.error = t('chat.room.toast.couldNotLoadPoints')
    })
  }

  function closeSendPointsModal(): void {
    generation += 1
    Object.assign(sendPointsModal, closedState())
  }

  function submitSendPoints(): void {
    const m = sendPointsModal
    if (!m.show || m.sending) return
    const present = store.users.some((user) => user.clientId === m.targetClientId)
    const checked = checkTransfer(m.amount, m.availablePoints, present)
    if ('refusal' in checked) {
      m.error = t(`chat.room.toast.${checked.refusal}`)
      return
    }
    const { amount } = checked
    const opened = generation
    const to = m.targetUsername
    m.error = ''
    m.sending = true
    const transfer = { targetClientId: m.targetClientId, amount, note: m.note, showInRoom: m.showInRoom }
    store.sendPoints<{ newBalance?: unknown }>(transfer, (reply) => {
      const current = isCurrent(opened)
      if (reply?.ok) {
        // The points went even when the dialog was closed meanwhile: the user is told all the same; only the
        // figures of a closed dialog are dropped, and a dialog opened since reads its balance again.
        notify.success(t('chat.room.toast.pointsSent'), t('chat.room.toast.pointsSentBody', { amount, user: isolate(to) }))
        if (current) {
          Object.assign(m, afterTransfer(m, amount, reply.newBalance))
          closeSendPointsModal()
        } else if (sendPointsModal.show) void loadBalance(generation).catch(() => undefined)
        return
      }
      if (!current) return
      m.sending = false
      const error: TransferError | null = reply?.error ?? null
      m.error = typeof error?.message === 'string' && error.message ? error.message : t('chat.room.toast.couldNotSendPoints')
      Object.assign(m, afterRefusal(m, error))
    })
  }

  return {
    sendPointsModal,
    openSendPoints,
    closeSendPointsModal,
    submitSendPoints,
    /** Adds bought points to the open dialog's balances. */
    addPurchased(amount: number): void {
      if (sendPointsModal.show) Object.assign(sendPointsModal, afterPurchase(sendPointsModal, amount))
    },
    /** Reloads the open dialog's balances; a failure keeps what it shows. */
    reloadBalance: (): Promise<void> =>
      sendPointsModal.show ? loadBalance(generation).catch(() => undefined) : Promise.resolve(),
  }
}

export type SendPoints = ReturnType<typeof createSendPoints>
