// The part every media engine of a room window shares (room voice now; webcams and private calls build on
// it the same way): one mediasoup-client device, at most one send and one receive transport, the consumers
// by key and the consumes in flight, and the transport signalling with the service's forwarding unit.
// Engines differ only in their produce and consume events and in what they do with a consumer's track.
//
// Creation of the device and of each transport is shared by every caller that needs it meanwhile, and
// forgotten when it ends, so a failure is retried by the next caller instead of being remembered. A transport
// whose connection fails or closes is closed and forgotten before its producers and consumers hear of it, so
// whoever reacts to that (re-producing, re-consuming) already gets a new transport. `close` may run at any
// moment, also while requests are in flight: everything started before it is dropped when it returns.
import type { Device, types } from 'mediasoup-client'
import { SOCKET_EVENTS, type SocketLike } from '@/realtime'
import { createChromiumDevice } from './chromiumDevice'
import { createLogger, type MediaLogger } from './logger'
import { mediaRequest, replyError } from './signalling'

export type TransportDirection = 'send' | 'recv'

export interface ConsumerEntry<T> {
  consumer: types.Consumer
  /** What the engine built around the consumer (an audio element, a stream). */
  data: T
}

export interface ConsumeRequest<T> {
  /** The consumer map's key: the producer id for voice and webcams, the call id for calls. */
  key: string
  producerId: string
  /** Further fields of the consume request (a call's `callId`). */
  payload?: Record<string, unknown>
  /** Builds what plays the consumer; throwing ends the attempt and closes the consumer. */
  attach(consumer: types.Consumer): T
}

export interface EngineCoreOptions<T> {
  /** The engine's name in its log lines. */
  name: string
  socket: SocketLike
  /** The engine's own produce and consume events (voice:produce, webcam:produce, call:produce, …). */
  produceEvent: string
  consumeEvent: string
  /** Further fields of each produce request (a call's `callId`); throwing fails that produce. */
  producePayload?: () => Record<string, unknown>
  /**
   * Whether device, transport and connect failures carry the service's message (voice and webcams) or only
   * the fixed texts (calls). Produce failures always carry it.
   */
  serviceMessages?: boolean
  /** Undoes what `attach` built, when a consumer closes for any reason. */
  release(entry: ConsumerEntry<T>): void
  /** A consumer closed because its transport closed (not by `closeConsumer` or `close`). */
  onConsumerLost?(key: string): void
  /** The device to load; tests pass one over mediasoup-client's fake handler. */
  createDevice?: () => Device | Promise<Device>
  logger?: MediaLogger
}

export interface EngineCore<T> {
  readonly device: Device | null
  readonly consumers: ReadonlyMap<string, ConsumerEntry<T>>
  loadDevice(): Promise<Device>
  getTransport(direction: TransportDirection): Promise<types.Transport>
  /** Consumes one producer; resolves to the new entry, or null when skipped or failed (failures are quiet). */
  consume(request: ConsumeRequest<T>): Promise<ConsumerEntry<T> | null>
  isConsuming(key: string): boolean
  closeConsumer(key: string): void
  /** Closes every consumer and both transports and forgets the device; harmless when repeated. */
  close(): void
}

const ENGINE_CLOSED = 'engine closed'

export function createEngineCore<T>(options: EngineCoreOptions<T>): EngineCore<T> {
  const { socket, produceEvent, consumeEvent, release, onConsumerLost } = options
  const serviceMessages = options.serviceMessages ?? true
  const log = options.logger ?? createLogger(options.name)
  const newDevice = options.createDevice ?? createChromiumDevice

  /** Bumped by `close`: work started under an older epoch drops its result. */
  let epoch = 0
  let device: Device | null = null
  let deviceLoading: Promise<Device> | null = null
  const transports: Record<TransportDirection, types.Transport | null> = { send: null, recv: null }
  const creating: Record<TransportDirection, Promise<types.Transport> | null> = { send: null, recv: null }
  const consumers = new Map<string, ConsumerEntry<T>>()
  const pending = new Set<string>()

  function assertCurrent(started: number): void {
    if (started !== epoch) throw new Error(ENGINE_CLOSED)
  }

  function loadDevice(): Promise<Device> {
    if (device) return Promise.resolve(device)
    if (deviceLoading) return deviceLoading
    const started = epoch
    const loading = (async () => {
      const reply = await mediaRequest(socket, SOCKET_EVENTS.VOICE_RTP_CAPABILITIES, {})
      if (!reply.ok) throw replyError(reply, 'rtp-capabilities failed', serviceMessages)
      assertCurrent(started)
      const loaded = await newDevice()
      await loaded.load({ routerRtpCapabilities: reply.rtpCapabilities as types.RtpCapabilities })
      assertCurrent(started)
      device = loaded
      return loaded
    })()
    deviceLoading = loading
    const forget = () => {
      if (deviceLoading === loading) deviceLoading = null
    }
    loading.then(forget, forget)
    return loading
  }

  function wireTransport(transport: types.Transport, direction: TransportDirection): void {
    transport.on('connect', ({ dtlsParameters }, callback, errback) => {
      const payload = { transportId: transport.id, dtlsParameters }
      void mediaRequest(socket, SOCKET_EVENTS.VOICE_CONNECT_TRANSPORT, payload).then((reply) =>
        reply.ok ? callback() : errback(replyError(reply, 'connect failed', serviceMessages)),
      )
    })
    if (direction === 'send') {
      transport.on('produce', ({ kind, rtpParameters }, callback, errback) => {
        let extra: Record<string, unknown>
        try {
          extra = options.producePayload?.() ?? {}
        } catch (error) {
          errback(error instanceof Error ? error : new Error(String(error)))
          return
        }
        const payload = { ...extra, transportId: transport.id, kind, rtpParameters }
        void mediaRequest(socket, produceEvent, payload).then((reply) => {
          const { producerId } = reply
          if (reply.ok && typeof producerId === 'string' && producerId !== '') callback({ id: producerId })
          else errback(replyError(reply, 'produce failed'))
        })
      })
    }
    transport.on('connectionstatechange', (state) => {
      if (state !== 'failed' && state !== 'closed') return
      log.warn(`${direction} transport ${state}`)
      // Forgotten first: the producers and consumers closing below may ask for a new transport at once.
      if (transports[direction] === transport) transports[direction] = null
      try {
        transport.close()
      } catch {
        // Already closed.
      }
    })
  }

  async function createTransport(direction: TransportDirection, started: number): Promise<types.Transport> {
    const loaded = await loadDevice()
    assertCurrent(started)
    const reply = await mediaRequest(socket, SOCKET_EVENTS.VOICE_CREATE_TRANSPORT, { direction })
    if (!reply.ok) throw replyError(reply, `create ${direction} transport failed`, serviceMessages)
    assertCurrent(started)
    const params = reply.params as types.TransportOptions
    const transport = direction === 'send' ? loaded.createSendTransport(params) : loaded.createRecvTransport(params)
    wireTransport(transport, direction)
    transports[direction] = transport
    return transport
  }

  function getTransport(direction: TransportDirection): Promise<types.Transport> {
    const current = transports[direction]
    if (current && !current.closed) return Promise.resolve(current)
    const inFlight = creating[direction]
    if (inFlight) return inFlight
    const created = createTransport(direction, epoch)
    creating[direction] = created
    const forget = () => {
      if (creating[direction] === created) creating[direction] = null
    }
    created.then(forget, forget)
    return created
  }

  function closeConsumer(key: string, only?: types.Consumer): void {
    const entry = consumers.get(key)
    if (!entry || (only && entry.consumer !== only)) return
    consumers.delete(key)
    try {
      entry.consumer.close()
    } catch {
      // Already closed with its transport.
    }
    release(entry)
  }

  async function consume(request: ConsumeRequest<T>): Promise<ConsumerEntry<T> | null> {
    const { key, producerId } = request
    if (!producerId || !key || consumers.has(key) || pending.has(key)) return null
    pending.add(key)
    const started = epoch
    try {
      const transport = await getTransport('recv')
      assertCurrent(started)
      const reply = await mediaRequest(socket, consumeEvent, {
        ...request.payload,
        transportId: transport.id,
        producerId,
        rtpCapabilities: device?.recvRtpCapabilities,
      })
      if (!reply.ok) {
        log.debug('consume refused', producerId, reply.error)
        return null
      }
      assertCurrent(started)
      const consumer = await transport.consume(reply.params as types.ConsumerOptions)
      if (started !== epoch) {
        consumer.close()
        return null
      }
      let data: T
      try {
        data = request.attach(consumer)
      } catch (error) {
        consumer.close()
        throw error
      }
      const entry = { consumer, data }
      consumers.set(key, entry)
      consumer.on('trackended', () => closeConsumer(key, consumer))
      consumer.on('transportclose', () => {
        const wasCurrent = consumers.get(key)?.consumer === consumer
        closeConsumer(key, consumer)
        if (wasCurrent) onConsumerLost?.(key)
      })
      return entry
    } catch (error) {
      if (!(error instanceof Error && error.message === ENGINE_CLOSED)) log.debug('consume failed', producerId, error)
      return null
    } finally {
      if (started === epoch) pending.delete(key)
    }
  }

  function close(): void {
    epoch += 1
    for (const key of [...consumers.keys()]) closeConsumer(key)
    pending.clear()
    for (const direction of ['send', 'recv'] as const) {
      const transport = transports[direction]
      transports[direction] = null
      creating[direction] = null
      try {
        transport?.close()
      } catch {
        // Closing is best effort.
      }
    }
    device = null
    deviceLoading = null
  }

  return {
    get device() {
      return device
    },
    consumers,
    loadDevice,
    getTransport,
    consume,
    isConsuming: (key) => pending.has(key),
    closeConsumer: (key) => closeConsumer(key),
    close,
  }
}
