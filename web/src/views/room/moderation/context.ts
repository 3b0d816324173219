// The page's moderation, handed from its layer of dialogs to the dialogs drawn inside it.
import { inject, type InjectionKey } from 'vue'
import type { RoomModeration } from './useModeration'

export const MODERATION_KEY: InjectionKey<RoomModeration> = Symbol('room moderation')

export function useModeration(): RoomModeration {
  const moderation = inject(MODERATION_KEY)
  if (!moderation) throw new Error('useModeration() outside the moderation layer')
  return moderation
}
