import { describe, expect, it } from 'vitest'
import { computed, effectScope, shallowRef } from 'vue'
import { createKeyedLookup } from './keyedLookup'

interface Item {
  name: string
  n: number
}

describe('keyed lookup', () => {
  it('finds the first item of a key and follows the list', () => {
    const list = shallowRef<Item[]>([
      { name: 'a', n: 1 },
      { name: 'b', n: 2 },
      { name: 'a', n: 3 },
    ])
    const scope = effectScope()
    const find = scope.run(() => createKeyedLookup(() => list.value, (item) => item.name))!
    expect([find('a')?.n, find('b')?.n, find('zz')]).toEqual([1, 2, undefined])
    list.value = [{ name: 'zz', n: 9 }, ...list.value.slice(1)]
    expect([find('a')?.n, find('b')?.n, find('zz')?.n]).toEqual([3, 2, 9])
    scope.stop()
  })

  it('a change to the list reaches only the readers whose entry changed', () => {
    const a = { name: 'a', n: 1 }
    const b = { name: 'b', n: 2 }
    const list = shallowRef<Item[]>([a, b])
    const scope = effectScope()
    const runs = { a: 0, b: 0 }
    scope.run(() => {
      const find = createKeyedLookup(() => list.value, (item) => item.name)
      const readA = computed(() => (runs.a++, find('a')))
      const readB = computed(() => (runs.b++, find('b')))
      const read = () => [readA.value?.n, readB.value?.n]

      expect(read()).toEqual([1, 2])
      // Someone else arrives, then leaves: neither reader runs again.
      list.value = [a, b, { name: 'c', n: 3 }]
      list.value = [a, b]
      expect(read()).toEqual([1, 2])
      expect(runs).toEqual({ a: 1, b: 1 })
      // b's record is replaced: only b's reader runs.
      list.value = [a, { name: 'b', n: 5 }]
      expect(read()).toEqual([1, 5])
      expect(runs).toEqual({ a: 1, b: 2 })
    })
    scope.stop()
  })

  it('a join or leave reads the key of that item alone, and two items of one key keep the list order', () => {
    const a = { name: 'a', n: 1 }
    const twin = { name: 'a', n: 2 }
    const b = { name: 'b', n: 3 }
    const list = shallowRef<Item[]>([a, b])
    const scope = effectScope()
    let keyed = 0
    const find = scope.run(() =>
      createKeyedLookup(
        () => list.value,
        (item) => (keyed++, item.name),
      ),
    )!
    expect([find('a')?.n, find('b')?.n]).toEqual([1, 3])
    keyed = 0
    const c = { name: 'c', n: 4 }
    list.value = [a, b, c]
    list.value = [a, c]
    list.value = [a, { ...c, n: 5 }]
    expect(keyed).toBe(4)
    expect([find('b'), find('c')?.n]).toEqual([undefined, 5])
    // A second item of a key does not take the first one's place; when the first goes, it does.
    list.value = [...list.value, twin]
    expect(find('a')).toBe(a)
    list.value = list.value.filter((item) => item !== a)
    expect(find('a')).toBe(twin)
    list.value = list.value.filter((item) => item !== twin)
    expect(find('a')).toBeUndefined()
    scope.stop()
  })
})
