// The showcase's list of registered names and what is derived from it: the order, the places, the tiers and
// the search results. The order and the tiers are made once per list: a refresh answered by the same cached
// list changes nothing, and a search keystroke only walks the lower-cased names.
import { computed, ref, shallowRef, type Ref } from 'vue'
import {
  buildShowcase,
  celebrityCardClass,
  celebrityPodiumRank,
  celebritySearchTerm,
  searchShowcase,
  toCelebrityEntries,
  type CelebrityEntry,
} from './celebrityRules'
import type { CelebrityServices } from './celebrityServices'

type Id = string | number

export function createCelebrityList(services: Pick<CelebrityServices, 'getAllVipProfiles'>, searchQuery: () => unknown) {
  const celebrities = shallowRef<readonly CelebrityEntry[]>([])
  const loadingCelebrities = ref(false)
  let loads = 0
  let shownLoad = 0
  let lastAnswer: unknown = null

  /** Reads the service's list again; a failure keeps the list shown, and an older answer never replaces a newer. */
  async function fetchCelebrities(): Promise<void> {
    const at = ++loads
    loadingCelebrities.value = true
    try {
      const answer = await services.getAllVipProfiles()
      if (at < shownLoad) return
      shownLoad = at
      // The cached list comes back as the same object until it is read afresh: nothing to order again.
      if (answer !== lastAnswer) {
        lastAnswer = answer
        celebrities.value = Object.freeze(toCelebrityEntries(answer))
      }
    } catch {
      // The previous list stays.
    } finally {
      if (at === loads) loadingCelebrities.value = false
    }
  }

  const showcase = computed(() => buildShowcase(celebrities.value))
  const searchTerm = computed(() => celebritySearchTerm(searchQuery()))
  const celebritySearchResults = computed(() => (searchTerm.value === null ? [] : searchShowcase(showcase.value, searchTerm.value)))
  const celebrityTiers = computed(() => showcase.value.tiers)
  const rankOf = (entry: CelebrityEntry) => showcase.value.rankById.get(String(entry.id))

  const find = (id: Id): CelebrityEntry | null => celebrities.value.find((entry) => String(entry.id) === String(id)) ?? null

  /** A name's like count changed here: its card is replaced, and the order follows. */
  function setLikes(id: Id, likes: (before: number) => number): void {
    let changed = false
    const next = celebrities.value.map((entry) => {
      if (String(entry.id) !== String(id)) return entry
      changed = true
      return Object.freeze({ ...entry, stats: { ...entry.stats, likes: likes(entry.stats.likes) } })
    })
    if (changed) celebrities.value = Object.freeze(next)
  }

  return {
    celebrities,
    loadingCelebrities,
    fetchCelebrities,
    celebritySearchTerm: searchTerm as Readonly<Ref<string | null>>,
    celebritySearchResults,
    celebrityTiers,
    /** Any result among the ten best makes the results grid the large kind. */
    resultsLegendary: computed(() =>
      celebritySearchResults.value.some((entry) => celebrityCardClass(rankOf(entry)) === 'profile-card--legendary'),
    ),
    celebrityRank: rankOf,
    celebrityCardClass: (entry: CelebrityEntry) => celebrityCardClass(rankOf(entry)),
    celebrityPodiumRank: (entry: CelebrityEntry) => celebrityPodiumRank(rankOf(entry)),
    find,
    setLikes,
  }
}

export type CelebrityList = ReturnType<typeof createCelebrityList>
