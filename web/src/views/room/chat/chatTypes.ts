// What the parts of the room chat share: the user's standing as the chat reads it, the page's sounds and
// notices, an audio player, and the line a message menu acts on.

export interface ChatUser {
  name: string
  accountType: string
  permissions: Readonly<Record<string, boolean>>
}

export interface ChatSounds {
  playDm(): void
  playMention(): void
  playRoomJoin(): void
  playRoomLeave(): void
}

export interface ChatNotifier {
  warning(title: string, message?: string): unknown
  info(title: string, message?: string): unknown
  error(title: string, message?: string): unknown
}

export interface ChatAudio {
  play(): Promise<unknown> | unknown
  pause(): void
  addEventListener(type: 'ended', listener: () => void): void
}

/** The line a message menu acts on. */
export interface MessageTarget {
  messageId: string
  sender: string
  isOwn: boolean
}

export const isObject = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value)
export const text = (value: unknown): string => (typeof value === 'string' ? value : '')
export const orDefault = (value: unknown, fallback: string) => (typeof value === 'string' && value !== '' ? value : fallback)
