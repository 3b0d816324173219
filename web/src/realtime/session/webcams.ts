// Webcams in the room: who publishes a webcam (or a screen) and with which producer, from the snapshot and
// the start and stop events. Publishing and viewing themselves are the webcam engine's.
import { SOCKET_EVENTS as EV } from '../events'
import { defineConcern, idOf, isObject, nonEmptyString } from './concern'

export interface WebcamFields {
  /** Publisher client id to producer id (or null); every change replaces the map. */
  webcamPublishers: ReadonlyMap<string, string | null>
}

export const roomWebcams = defineConcern({
  fields: (): WebcamFields => ({ webcamPublishers: new Map() }),

  create(_ctx, state) {
    return {
      listen(on) {
        on(EV.WEBCAM_STARTED, (payload) => {
          const id = idOf(payload, 'publisherClientId')
          if (!id) return
          const producerId = (payload as { producerId?: unknown }).producerId
          const next = new Map(state.webcamPublishers)
          next.set(id, nonEmptyString(producerId) ? producerId : null)
          state.webcamPublishers = next
        })

        on(EV.WEBCAM_STOPPED, (payload) => {
          const id = idOf(payload, 'publisherClientId')
          if (!id || !state.webcamPublishers.has(id)) return
          const next = new Map(state.webcamPublishers)
          next.delete(id)
          state.webcamPublishers = next
        })
      },
      applySnapshot(snapshot) {
        const publishers = Array.isArray(snapshot.webcamPublishers) ? snapshot.webcamPublishers : []
        state.webcamPublishers = new Map(
          publishers.filter((e) => isObject(e) && e.clientId).map((e) => [e.clientId, e.producerId ?? null] as const),
        )
      },
      actions: {},
    }
  },
})
