import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { frameTask, inBatches } from './frameTask'

describe('frameTask', () => {
  // Frames come only when the test says so; the clock is a fake one that frames read too.
  let frames: Array<(now: number) => void> = []
  const nextFrame = () => {
    const due = frames
    frames = []
    due.forEach((callback) => callback(performance.now()))
  }
  /** `ms` on the clock, then a frame. */
  const frameAfter = (ms: number) => {
    vi.advanceTimersByTime(ms)
    nextFrame()
  }
  beforeEach(() => {
    vi.useFakeTimers()
    vi.stubGlobal('requestAnimationFrame', (callback: (now: number) => void) => frames.push(callback))
    vi.stubGlobal('cancelAnimationFrame', () => (frames = []))
  })
  afterEach(() => {
    vi.useRealTimers()
    vi.unstubAllGlobals()
  })

  it('runs once on the next frame however often it is asked, and after a run waits out the gap', () => {
    const run = vi.fn()
    const task = frameTask(run, 250)
    task.request()
    task.request()
    nextFrame()
    expect(run).toHaveBeenCalledTimes(1)

    // Asked again 100 ms later: nothing on the coming frames until the gap has passed.
    vi.advanceTimersByTime(100)
    task.request()
    task.request()
    nextFrame()
    expect(run).toHaveBeenCalledTimes(1)
    frameAfter(149)
    expect(run).toHaveBeenCalledTimes(1)
    frameAfter(1)
    expect(run).toHaveBeenCalledTimes(2)

    // After a quiet moment the next request is drawn on the next frame again.
    vi.advanceTimersByTime(1000)
    task.request()
    nextFrame()
    expect(run).toHaveBeenCalledTimes(3)
  })

  it('tasks that wait out the same gap run on the same frames, at least half a gap after their last run', () => {
    const runs: string[] = []
    const chat = frameTask(() => runs.push(`chat ${performance.now()}`), 250)
    const members = frameTask(() => runs.push(`members ${performance.now()}`), 250)
    vi.advanceTimersByTime(1010 - performance.now())
    chat.request()
    nextFrame()
    vi.advanceTimersByTime(60)
    members.request()
    nextFrame()
    // Both busy from here on: each waits for the next multiple of the gap at least half a gap on.
    vi.advanceTimersByTime(10)
    chat.request()
    members.request()
    frameAfter(1250 - performance.now())
    vi.advanceTimersByTime(10)
    chat.request()
    members.request()
    frameAfter(1500 - performance.now())
    expect(runs).toEqual(['chat 1010', 'members 1070', 'chat 1250', 'members 1250', 'chat 1500', 'members 1500'])
  })

  it('requestNext skips the gap once; cancel drops a waiting run', () => {
    const run = vi.fn()
    const task = frameTask(run, 250)
    task.request()
    nextFrame()
    task.request()
    task.requestNext()
    nextFrame()
    expect(run).toHaveBeenCalledTimes(2)
    // The gap is counted from that run: the timer of the request before it is gone with it.
    frameAfter(300)
    expect(run).toHaveBeenCalledTimes(2)

    task.request()
    task.cancel()
    frameAfter(300)
    expect(run).toHaveBeenCalledTimes(2)
  })

  it('inBatches applies what was pushed in order on a frame, at once on flush, and nothing after cancel', () => {
    const applied: number[] = []
    const batch = inBatches((n: number) => applied.push(n), 250)
    batch.push(1)
    batch.push(2)
    expect(applied).toEqual([])
    nextFrame()
    expect(applied).toEqual([1, 2])
    batch.push(3)
    batch.flush()
    expect(applied).toEqual([1, 2, 3])
    frameAfter(300)
    expect(applied).toEqual([1, 2, 3])
    batch.push(4)
    batch.cancel()
    frameAfter(300)
    expect(applied).toEqual([1, 2, 3])
  })
})
