import { describe, expect, it } from 'vitest'
import { normaliseWireIds } from './wireIds'

describe('normaliseWireIds', () => {
  it.each<[string, unknown, unknown]>([
    ['a private message', { id: 3, from: { clientId: 4, username: 'A' }, to: 5 }, { id: '3', from: { clientId: '4', username: 'A' }, to: '5' }],
    ['a call', { callId: 8, fromClientId: 4, by: 4, reason: 'ended' }, { callId: '8', fromClientId: '4', by: '4', reason: 'ended' }],
    ['a webcam request', { requestId: 1, viewerClientId: 2, viewerUsername: 'B' }, { requestId: '1', viewerClientId: '2', viewerUsername: 'B' }],
    ['lists and maps of ids', { ignored: [1, 'x'], exceptClientIds: [2], speakerProducerIds: { a: 6 } }, { ignored: ['1', 'x'], exceptClientIds: ['2'], speakerProducerIds: { a: '6' } }],
    ['a snapshot', { room: { id: 1 }, you: { clientId: 2, avatar: 3, vip: { id: 9 } }, webcamPublishers: [{ clientId: 2, producerId: 4 }] }, { room: { id: 1 }, you: { clientId: '2', avatar: 3, vip: { id: 9 } }, webcamPublishers: [{ clientId: '2', producerId: '4' }] }],
    ['media descriptions', { params: { id: 'c1', producerId: 7, rtpParameters: { headerExtensions: [{ id: 4 }] } } }, { params: { id: 'c1', producerId: '7', rtpParameters: { headerExtensions: [{ id: 4 }] } } }],
    ['counts and amounts', { count: 2, amount: 50, roomId: 1, userCount: 4 }, { count: 2, amount: 50, roomId: 1, userCount: 4 }],
    ['nothing to walk', 'text', 'text'],
  ])('%s', (_case, payload, expected) => {
    expect(normaliseWireIds(payload)).toEqual(expected)
  })
})
