// The launcher's host of the panel: the root panel's room record and signed-in name, the REST services, the
// launcher's notices and its shared confirm dialog (with a warning glyph).
import { RoomAccountService, RoomService } from '@/api'
import { i18n } from '@/shell/locale'
import { notify } from '@/shell/useNotifications'
import { openOnlineConfirm } from '../shared/onlineConfirm'
import type { ManageServices, PanelHost, Translate } from './host'
import { actorName, type LauncherRoom } from './rules/general'

export const i18nTranslate: Translate = (key, params, plural) =>
  plural === undefined ? i18n.global.t(key, params ?? {}) : i18n.global.t(key, params ?? {}, plural)

export function writeClipboard(text: string): void {
  try {
    void navigator.clipboard?.writeText(text).catch(() => undefined)
  } catch {
    // Without a clipboard there is nothing to copy to.
  }
}

export const viewport = () => ({ width: window.innerWidth, height: window.innerHeight })

export const restServices = (): ManageServices => ({ ...RoomService, ...RoomAccountService })

/** A room id the service can be asked about: a positive whole number. */
export function roomIdOf(value: unknown): number | null {
  const id = typeof value === 'number' ? value : typeof value === 'string' && value.trim() !== '' ? Number(value) : NaN
  return Number.isSafeInteger(id) && id > 0 ? id : null
}

export function createLauncherHost(source: { room(): LauncherRoom | null; actorUsername(): string }, services = restServices()): PanelHost {
  return {
    kind: 'launcher',
    services,
    roomId: () => roomIdOf(source.room()?.id),
    actor: () => actorName(source.actorUsername()),
    t: i18nTranslate,
    language: () => String(i18n.global.locale.value),
    notify,
    confirm: ({ title, message, onConfirm }) => openOnlineConfirm({ title, message, onConfirm, glyph: '⚠' }),
    writeClipboard,
    viewport,
    now: () => Date.now(),
    launcherRoom: () => source.room(),
    room: null,
  }
}
