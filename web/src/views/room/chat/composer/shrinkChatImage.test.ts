import { describe, expect, it, vi } from 'vitest'
import { scaledSize, shrinkChatImage, type ImageEnvironment } from './shrinkChatImage'

const file = (type: string, bytes: number, name = 'picked') => new File([new Uint8Array(bytes)], name, { type })

/** Decodes every file as a picture of the given size; encoding yields `encodedBytes` bytes. */
function env(width: number, height: number, encodedBytes: number) {
  const encode = vi.fn(async (_img: { width: number; height: number }, _w: number, _h: number, type: string) => new Blob([new Uint8Array(encodedBytes)], { type }))
  const environment: ImageEnvironment = { decode: async () => ({ width, height }), encode }
  return { environment, encode }
}

describe('shrinkChatImage', () => {
  it('takes a GIF unchanged, without decoding it', async () => {
    const gif = file('image/gif', 9_000_000)
    const decode = vi.fn()
    expect(await shrinkChatImage(gif, { decode, encode: vi.fn() })).toBe(gif)
    expect(decode).not.toHaveBeenCalled()
  })

  it('draws a large PNG at 1280 on its longer side and keeps it a PNG', async () => {
    const { environment, encode } = env(4000, 3000, 500)
    const result = await shrinkChatImage(file('image/png', 2_000, 'shot.png'), environment)
    expect(encode).toHaveBeenCalledWith(expect.anything(), 1280, 960, 'image/png', 0.82)
    expect([result.type, result.size, result.name]).toEqual(['image/png', 500, 'shot.png'])
  })

  it('encodes other pictures as JPEG, without scaling what fits', async () => {
    const { environment, encode } = env(800, 600, 100)
    const result = await shrinkChatImage(file('image/webp', 2_000), environment)
    expect(encode).toHaveBeenCalledWith(expect.anything(), 800, 600, 'image/jpeg', 0.82)
    expect(result.type).toBe('image/jpeg')
  })

  it.each([
    ['larger', 2_001],
    ['the same size', 2_000],
  ])('keeps the picked JPEG when its re-encoding is %s', async (_case, bytes) => {
    const picked = file('image/jpeg', 2_000)
    expect(await shrinkChatImage(picked, env(100, 100, bytes).environment)).toBe(picked)
  })

  it('keeps the picked file when decoding or encoding fails', async () => {
    const picked = file('image/png', 10)
    expect(await shrinkChatImage(picked, { decode: () => Promise.reject(new Error('bad')), encode: vi.fn() })).toBe(picked)
    expect(await shrinkChatImage(picked, { decode: async () => ({ width: 1, height: 1 }), encode: async () => null })).toBe(picked)
  })
})

describe('scaledSize', () => {
  it.each([
    [1280, 720, 1280, 720],
    [1281, 100, 1280, 100],
    [3000, 4001, 960, 1280],
    [2000, 3, 1280, 2],
    [5000, 1, 1280, 1],
  ])('%i×%i draws at %i×%i', (w, h, sw, sh) => {
    expect(scaledSize(w, h)).toEqual({ width: sw, height: sh })
  })
})
