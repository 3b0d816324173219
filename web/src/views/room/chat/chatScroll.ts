// The public list's place in the message area: scrolling to the end as lines arrive (only when the reader is
// at the end, on a private tab, or when asked to), and the banner that counts the messages that arrived while
// the reader was further up.
import { computed, nextTick, ref, type Ref } from 'vue'
import { isRealMessage, type ChatEntry } from './chatEntries'
import type { Translate } from './richText'

export const NEAR_BOTTOM_PX = 80

/** The message area as the chat needs it. */
export interface ChatScroller {
  distanceToEnd(): number
  /** `asked`: the reader asked for the end, which is then shown at once even in a busy room. */
  scrollToEnd(asked: boolean): void
}

export function createChatScroll(activeTab: Readonly<Ref<string>>, publicTab: string, t: Translate) {
  const newPublicMessagesCount = ref(0)
  const atEnd = ref(true)
  let scroller: ChatScroller | null = null
  const onPublicTab = () => activeTab.value === publicTab

  function attachScroller(next: ChatScroller | null): void {
    scroller = next
  }

  /** Scrolls to the end after the next render: forced, on a private tab, or when the area is at its end. */
  function requestEndScroll(force = false): void {
    if (!(force || !onPublicTab() || atEnd.value)) return
    void nextTick(() => scroller?.scrollToEnd(force))
  }

  function onScroll(): void {
    if (!scroller) return
    atEnd.value = scroller.distanceToEnd() <= NEAR_BOTTOM_PX
    if (atEnd.value) newPublicMessagesCount.value = 0
  }

  /** Lines added to the public list: counted while the reader is away from its end. */
  function publicLinesAdded(entries: readonly ChatEntry[]): void {
    if (onPublicTab() && !atEnd.value) newPublicMessagesCount.value += entries.filter(isRealMessage).length
  }

  const newMessagesBannerText = computed(() =>
    newPublicMessagesCount.value === 1
      ? t('chat.room.newMessagesBanner.one')
      : t('chat.room.newMessagesBanner.many', { n: newPublicMessagesCount.value }),
  )
  const showNewMessagesBanner = computed(() => onPublicTab() && newPublicMessagesCount.value > 0)

  const resetNewCount = () => {
    newPublicMessagesCount.value = 0
  }

  function jumpToLatestPublic(): void {
    resetNewCount()
    requestEndScroll(true)
  }

  /** Coming back to the public tab: the reader is at its end again. */
  function backAtEnd(): void {
    resetNewCount()
    atEnd.value = true
  }

  return {
    newPublicMessagesCount,
    atEnd,
    attachScroller,
    requestEndScroll,
    onScroll,
    publicLinesAdded,
    newMessagesBannerText,
    showNewMessagesBanner,
    jumpToLatestPublic,
    resetNewCount,
    backAtEnd,
  }
}

export type ChatScroll = ReturnType<typeof createChatScroll>
