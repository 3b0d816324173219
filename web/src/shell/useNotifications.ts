// The window's queue of modal notices. Every feature reports successes and failures through `notify`;
// only NotificationContainer reads the queue, so the order and one-at-a-time display live in one place.
import { reactive } from 'vue'

export type NotificationType = 'success' | 'error' | 'warning' | 'info'

export interface NotificationItem {
  /** Unique within the window, counting from 1. */
  id: number
  type: NotificationType
  title: string
  /** "" when the notice has a heading only. */
  message: string
}

export const notifications = reactive({ queue: [] as NotificationItem[] })

let lastId = 0

function add(type: NotificationType, title: string, message?: string): number {
  const id = ++lastId
  try {
    notifications.queue.push({ id, type, title: String(title ?? ''), message: message ? String(message) : '' })
  } catch {
    // A notice that cannot be shown must not break the action that reported it.
  }
  return id
}

export const notify = {
  success: (title: string, message?: string) => add('success', title, message),
  error: (title: string, message?: string) => add('error', title, message),
  warning: (title: string, message?: string) => add('warning', title, message),
  info: (title: string, message?: string) => add('info', title, message),
  /** Removes the notice with that id, or the one on screen when no id is given. */
  dismiss(id?: number): void {
    const at = id === undefined ? 0 : notifications.queue.findIndex((item) => item.id === id)
    if (at >= 0 && at < notifications.queue.length) notifications.queue.splice(at, 1)
  },
  clear(): void {
    notifications.queue.splice(0)
  },
}

export default notify
