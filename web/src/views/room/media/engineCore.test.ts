import { describe, expect, test } from 'vitest'
import { FakeMediaStreamTrack } from 'fake-mediastreamtrack'
import { createEngineCore, type EngineCoreOptions } from './engineCore'
import { FakeMediaSocket, fakeDevices, settle } from './testing/fakeMedia'

const quiet = { debug() {}, warn() {}, error() {} }

function setup(overrides: Partial<EngineCoreOptions<string>> = {}) {
  const socket = new FakeMediaSocket()
  const devices = fakeDevices()
  const released: string[] = []
  const lost: string[] = []
  const core = createEngineCore<string>({
    name: 'test',
    socket,
    produceEvent: 'voice:produce',
    consumeEvent: 'voice:consume',
    createDevice: devices.createDevice,
    release: (entry) => released.push(entry.data),
    onConsumerLost: (key) => lost.push(key),
    logger: quiet,
    ...overrides,
  })
  const consume = (producerId: string) => core.consume({ key: producerId, producerId, attach: () => `audio:${producerId}` })
  return { socket, devices, core, released, lost, consume }
}

const audioTrack = () => new FakeMediaStreamTrack({ kind: 'audio' }) as unknown as MediaStreamTrack

describe('device and transports', () => {
  test('callers arriving while a transport is created share it: one device load, one creation', async () => {
    const { socket, core } = setup()
    socket.hold('voice:create-transport')
    const first = core.getTransport('send')
    const second = core.getTransport('send')
    await settle()
    socket.release('voice:create-transport')
    const [a, b] = await Promise.all([first, second])

    expect(a).toBe(b)
    expect(await core.getTransport('send')).toBe(a)
    expect(socket.requests('voice:rtp-capabilities')).toHaveLength(1)
    expect(socket.requests('voice:create-transport').map((r) => r.payload)).toEqual([{ direction: 'send' }])
  })

  test.each([
    { event: 'voice:rtp-capabilities', message: 'router gone', serviceMessages: true, expected: 'router gone' },
    { event: 'voice:rtp-capabilities', message: undefined, serviceMessages: true, expected: 'rtp-capabilities failed' },
    { event: 'voice:create-transport', message: 'no ports', serviceMessages: true, expected: 'no ports' },
    { event: 'voice:create-transport', message: undefined, serviceMessages: true, expected: 'create recv transport failed' },
    { event: 'voice:create-transport', message: 'no ports', serviceMessages: false, expected: 'create recv transport failed' },
  ])('a failed $event fails with "$expected" and is retried by the next caller', async (row) => {
    const { event, message, serviceMessages, expected } = row
    const { socket, core } = setup({ serviceMessages })
    socket.fail(event, message)

    await expect(core.getTransport('recv')).rejects.toThrow(expected)
    const transport = await core.getTransport('recv')

    expect(transport.direction).toBe('recv')
    expect(socket.requests(event)).toHaveLength(2)
  })

  test.each([
    { message: 'bad fingerprint', serviceMessages: true, expected: 'bad fingerprint' },
    { message: undefined, serviceMessages: true, expected: 'connect failed' },
    { message: 'bad fingerprint', serviceMessages: false, expected: 'connect failed' },
  ])('a refused connect fails the transport step with "$expected"', async ({ message, serviceMessages, expected }) => {
    const { socket, core } = setup({ serviceMessages })
    socket.fail('voice:connect-transport', message)
    const transport = await core.getTransport('send')

    await expect(transport.produce({ track: audioTrack() })).rejects.toThrow(expected)
  })

  test('produce sends the engine payload and hands the service producer id back', async () => {
    const { socket, core } = setup({ produceEvent: 'call:produce', producePayload: () => ({ callId: 'call-7' }) })
    const transport = await core.getTransport('send')

    const producer = await transport.produce({ track: audioTrack() })

    const [request] = socket.requests('call:produce')
    expect(request.payload).toMatchObject({ callId: 'call-7', transportId: transport.id, kind: 'audio' })
    expect(request.payload.rtpParameters.codecs[0].mimeType).toBe('audio/opus')
    expect(producer.id).toBe('producer-1')
  })

  test.each([
    {
      name: 'a refused produce',
      arrange: (s: FakeMediaSocket) => s.fail('voice:produce', 'not a speaker'),
      payload: undefined,
      expected: 'not a speaker',
    },
    {
      name: 'a refusal without text',
      arrange: (s: FakeMediaSocket) => s.fail('voice:produce'),
      payload: undefined,
      expected: 'produce failed',
    },
    {
      name: 'a payload that cannot be built',
      arrange: () => {},
      payload: () => {
        throw new Error('not in a call')
      },
      expected: 'not in a call',
    },
  ])('$name fails the produce with "$expected"', async ({ arrange, payload, expected }) => {
    const { socket, core } = setup({ producePayload: payload })
    arrange(socket)
    const transport = await core.getTransport('send')

    await expect(transport.produce({ track: audioTrack() })).rejects.toThrow(expected)
  })

  test('a transport whose connection fails is closed and forgotten; the next need creates another', async () => {
    const { devices, core } = setup()
    const first = await core.getTransport('send')

    devices.failTransport(first)
    const second = await core.getTransport('send')

    expect(first.closed).toBe(true)
    expect(second).not.toBe(first)
    expect(second.closed).toBe(false)
  })
})

describe('consumers', () => {
  test('a producer is consumed once, also when asked again while its consume is in flight', async () => {
    const { socket, core, consume } = setup()
    socket.hold('voice:consume')
    const first = consume('p1')
    const again = consume('p1')
    await settle()
    expect(core.isConsuming('p1')).toBe(true)
    socket.release('voice:consume')

    expect(await again).toBeNull()
    expect((await first)?.data).toBe('audio:p1')
    expect(await consume('p1')).toBeNull()
    expect(socket.requests('voice:consume')).toHaveLength(1)
    expect(socket.requests('voice:consume')[0].payload).toMatchObject({ producerId: 'p1' })
    expect(socket.requests('voice:consume')[0].payload.rtpCapabilities.codecs.length).toBeGreaterThan(0)
  })

  test('a refused consume is dropped quietly and may be asked again', async () => {
    const { socket, core, consume } = setup()
    socket.fail('voice:consume', 'gone')

    expect(await consume('p1')).toBeNull()
    expect(core.isConsuming('p1')).toBe(false)
    expect(await consume('p1')).not.toBeNull()
  })

  test('a failed receive transport releases its consumers and reports each as lost', async () => {
    const { devices, core, released, lost, consume } = setup()
    await consume('p1')
    await consume('p2')

    devices.failTransport(devices.live('recv')[0])

    expect(core.consumers.size).toBe(0)
    expect(released.sort()).toEqual(['audio:p1', 'audio:p2'])
    expect(lost.sort()).toEqual(['p1', 'p2'])
  })

  test('closing a consumer releases it once; closing it again does nothing', async () => {
    const { core, released, lost, consume } = setup()
    const entry = await consume('p1')

    core.closeConsumer('p1')
    core.closeConsumer('p1')

    expect(entry?.consumer.closed).toBe(true)
    expect(released).toEqual(['audio:p1'])
    expect(lost).toEqual([])
  })
})

describe('close', () => {
  test('closes consumers and transports, forgets the device, and is harmless twice', async () => {
    const { devices, core, released, consume } = setup()
    await consume('p1')
    await core.getTransport('send')

    core.close()
    core.close()

    expect(released).toEqual(['audio:p1'])
    expect(devices.transports.every((t) => t.closed)).toBe(true)
    expect(core.device).toBeNull()
    expect(core.consumers.size).toBe(0)
  })

  test('a consume still in flight when the engine closes is dropped; a later one starts afresh', async () => {
    const { socket, core, released, consume } = setup()
    socket.hold('voice:consume')
    const pending = consume('p1')
    await settle()

    core.close()
    socket.release('voice:consume')

    expect(await pending).toBeNull()
    expect(core.consumers.size).toBe(0)
    expect(released).toEqual([])
    expect((await consume('p1'))?.data).toBe('audio:p1')
    expect(socket.requests('voice:rtp-capabilities')).toHaveLength(2)
  })

  test('a transport creation in flight when the engine closes is not adopted', async () => {
    const { socket, core } = setup()
    socket.hold('voice:create-transport')
    const pending = core.getTransport('send')
    await settle()

    core.close()
    socket.release('voice:create-transport')

    await expect(pending).rejects.toThrow('engine closed')
    const fresh = await core.getTransport('send')
    expect(fresh.closed).toBe(false)
    expect(socket.requests('voice:create-transport')).toHaveLength(2)
  })
})
