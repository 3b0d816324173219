// A launcher list shown ten rows a page: its current page, the rows of that page, the pager bar's entries, and
// what happens to the page when the list changes. Lists of the customer's own history return to page 1 when
// their number of rows changes (a new entry is always on the first page); the others keep their page and only
// lower it when the list shrinks below it.
import { computed, ref, watch, type Ref } from 'vue'
import { buildPageList, clampPage, pageCount, pageSlice } from './pager'

export type PageChangeRule = 'back-to-first' | 'keep-within'

export function createPagedList<T>(list: Readonly<Ref<readonly T[]>>, rule: PageChangeRule) {
  const page = ref(1)
  const totalPages = computed(() => pageCount(list.value))
  const rows = computed(() => pageSlice(list.value, page.value))
  const pageList = computed(() => buildPageList(page.value, totalPages.value))

  watch(
    () => list.value.length,
    (length, before) => {
      if (rule === 'back-to-first') {
        if (length !== before) page.value = 1
      } else if (page.value > totalPages.value) {
        page.value = totalPages.value
      }
    },
    { flush: 'sync' },
  )

  function goToPage(value: unknown): void {
    page.value = clampPage(value, totalPages.value)
  }

  return {
    page,
    totalPages,
    rows,
    pageList,
    goToPage,
    /** What the customer area's pager bar shows for this list. */
    pager: () => ({ page: page.value, total: totalPages.value, go: goToPage }),
  }
}
