// The room window's host of the panel: the room session store (its settings, own entry and member count), the
// viewer's standing for every gate, the store's requests for saving settings and announcing account changes,
// and the room window's confirmation dialog.
import { watch, type Ref } from 'vue'
import type { AckReply } from '@/realtime'
import type { CurrentUser } from '@/views/room/shell/currentUser'
import type { RoomFeatures } from '@/views/room/roomFeatures'
import type { ManageServices, ManageStore, Notifier, PanelHost, Translate } from './host'
import { restServices, roomIdOf, viewport, writeClipboard } from './launcherHost'

export interface RoomHostDeps {
  store: ManageStore
  currentUser: Ref<CurrentUser>
  features: RoomFeatures
  t: Translate
  language(): string
  notify: Notifier
  services?: ManageServices
  now?(): number
}

/** Must be made inside a component's setup (or an effect scope): it watches the store's state. */
export function createRoomHost(deps: RoomHostDeps): PanelHost {
  const { store } = deps
  // Requests waiting for their answer: one lost with the connection never comes, so leaving the room settles
  // them without one.
  const waiting = new Set<(reply: AckReply | null) => void>()
  watch(
    () => store.state,
    (state) => {
      if (state === 'in-room') return
      for (const settle of [...waiting]) settle(null)
    },
    { flush: 'sync' },
  )

  return {
    kind: 'room',
    services: deps.services ?? restServices(),
    roomId: () => roomIdOf(store.room?.id),
    actor: () => store.you?.username || deps.currentUser.value.name,
    t: deps.t,
    language: deps.language,
    notify: deps.notify,
    confirm: ({ title, message, onConfirm }) => deps.features.moderation?.confirm({ title, message, actionType: 'danger', onConfirm }),
    writeClipboard,
    viewport,
    now: deps.now ?? (() => Date.now()),
    launcherRoom: () => null,
    room: {
      store,
      viewer: () => deps.currentUser.value,
      sendSection(send, done) {
        if (store.state !== 'in-room') return false
        const settle = (reply: AckReply | null) => {
          if (!waiting.delete(settle)) return
          done(reply)
        }
        waiting.add(settle)
        send(settle)
        return true
      },
    },
  }
}
