// Where the room features that come later (chat, composer, moderation, profiles, points, webcams, calls) plug
// into the room page. Each registers what it offers here once; until it does, the page offers nothing of it:
// its menu items are absent, its part of the layout is empty and its teardown is skipped. The registry is
// reactive, so a feature registered while the page is open shows at once.
import { shallowReactive, type Component } from 'vue'
import type { CallRequestResult } from './media/callTypes'
import type { MemberRow } from './members/memberRows'
import type { SoundPrefs } from './shell/useRoomSounds'

export interface ConfirmRequest {
  title: string
  message: string
  /** "warning", "danger"… as the confirmation dialog styles it. */
  actionType: string
  onConfirm: () => void
}

export interface RoomFeatures {
  /** Room chat: the chat area, private conversations and voice-note playback. */
  chat?: {
    ChatArea?: Component
    /**
     * Items appended (after a separator) to the member menu when it is opened from a chat line; receives the
     * prop `target`, the value given to the page's `members.openUserMenuForMessage`.
     */
    MessageMenuItems?: Component
    openPrivateChat(target: MemberRow): void
    hasPrivateConversation(clientId: string): boolean
    /** The dialog that says a member refuses private messages. */
    showPrivateRejected(name: string): void
    /** Shows the public tab (after a public message of staff, for instance). */
    showPublicTab(): void
    stopMedia(): void
  }
  /** The chat composer: its text field, typing announcement and voice-note recorder. */
  composer?: {
    FooterControls?: Component
    text(): string
    setText(text: string): void
    focus(): void
    stopTyping(): void
    stopRecording(): void
  }
  /** Staff tools, the administration submenu, the shared confirmation dialog and password changes. */
  moderation?: {
    StaffTools?: Component
    /** Rendered inside the member menu's submenu; receives the prop `target` (a MemberRow). */
    AdminSubmenu?: Component
    confirm(request: ConfirmRequest): void
    openChangePassword(): void
    /** Asks to clear the chat for everyone (confirmation first); the chat's message-area menu offers it. */
    clearTextForAll(): void
  }
  /**
   * The room management panel, shown as the body of the administration dialog that moderation opens. `open`
   * runs each time the dialog opens: the panel starts on its general tab and loads what it shows.
   */
  adminPanel?: {
    Body: Component
    open(): void
  }
  profiles?: {
    openProfile(target: MemberRow): void
    openMyProfile(): void
  }
  points?: {
    openSendPoints(target: MemberRow): void
    /** Closes the send-points and buy-points dialogs. */
    closeDialogs(): void
  }
  webcams?: {
    /** The footer's camera button, beside the floor controls. */
    FooterButton?: Component
    /** Opens the viewer for a publisher and asks the engine to view it. */
    viewWebcam(target: { clientId: string; producerId: string | null; name: string }): void
    stopCamera(): void
    leaveRoom(): void
  }
  calls?: {
    /** True while a private call is in progress; read inside effects, so it must read reactive state. */
    isCallActive(): boolean
    /** True while a call rings here, is being placed or is in progress. */
    isInCall(): boolean
    /** Places a call; a refusal carries its code and the text to show (the service's, or the engine's own). */
    requestCall(clientId: string, name: string): Promise<CallRequestResult>
    setCallSoundPrefs(prefs: SoundPrefs): void
    leaveRoom(): void
  }
  /** Further overlays placed at the end of the page (dialogs of the features above). */
  overlays: Component[]
}

export const roomFeatures: RoomFeatures = shallowReactive<RoomFeatures>({ overlays: [] })

type FeatureKey = Exclude<keyof RoomFeatures, 'overlays'>

/** Makes a feature available to the room page (a second registration replaces the first). */
export function registerRoomFeature<K extends FeatureKey>(key: K, feature: NonNullable<RoomFeatures[K]>): void {
  roomFeatures[key] = feature as RoomFeatures[K]
}

/** Places a feature's dialogs at the end of the page, once however often the feature is installed. */
export function addRoomOverlay(overlay: Component): void {
  if (!roomFeatures.overlays.includes(overlay)) roomFeatures.overlays = [...roomFeatures.overlays, overlay]
}
