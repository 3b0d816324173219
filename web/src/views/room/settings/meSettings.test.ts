import { describe, expect, it } from 'vitest'
import {
  bumpFontSize,
  cycleAvatarNumber,
  defaultMeSettings,
  messageContentStyle,
  micGain,
  parseStoredMeSettings,
  serializeMeSettings,
} from './meSettings'

describe('loading the stored settings', () => {
  it.each([
    ['nothing stored', null, {}],
    ['unreadable text', '{nope', {}],
    ['a JSON array', '[1,2]', {}],
    ['a JSON text', '"volume"', {}],
    [
      'every field of the right type',
      JSON.stringify({
        inputDevice: 'mic-1',
        outputDevice: 'spk-2',
        volume: 55,
        micVolume: 60,
        audioBoost: 10,
        textBold: true,
        textColor: '#123456',
        fontSize: 18,
        rejectPrivate: true,
        rejectCalls: true,
        echoEnabled: true,
        echoLevel: 3,
      }),
      {
        inputDevice: 'mic-1',
        outputDevice: 'spk-2',
        volume: 55,
        micVolume: 60,
        audioBoost: 10,
        textBold: true,
        textColor: '#123456',
        fontSize: 18,
        rejectPrivate: true,
        rejectCalls: true,
        echoEnabled: true,
        echoLevel: 3,
      },
    ],
    ['echoLevel 4, a volume as text and a stranger field', JSON.stringify({ echoLevel: 4, volume: '50', status: 'busy', micVolume: 30 }), { micVolume: 30 }],
    ['booleans written as text', JSON.stringify({ textBold: 'true', rejectCalls: 1 }), {}],
    ['out-of-range numbers are taken as they are', JSON.stringify({ fontSize: 40, volume: -5 }), { fontSize: 40, volume: -5 }],
  ])('%s', (_case, raw, expected) => {
    expect(parseStoredMeSettings(raw)).toEqual(expected)
  })

  it('writes the twelve stored fields in their order and nothing else', () => {
    expect(Object.keys(JSON.parse(serializeMeSettings(defaultMeSettings())))).toEqual([
      'inputDevice',
      'outputDevice',
      'volume',
      'micVolume',
      'audioBoost',
      'textBold',
      'textColor',
      'fontSize',
      'rejectPrivate',
      'rejectCalls',
      'echoEnabled',
      'echoLevel',
    ])
  })
})

describe('settings rules', () => {
  it.each([
    [80, 0, 0.8],
    [100, 100, 3],
    [0, 100, 0],
    [50, 50, 1],
    [150, 250, 3],
    [-20, 50, 0],
    ['loud', 50, 0],
    [100, 'x', 1],
  ])('microphone %j with boost %j gives gain %d', (mic, boost, gain) => {
    expect(micGain(mic, boost)).toBeCloseTo(gain, 10)
  })

  it.each([
    [14, 2, 16],
    [22, 2, 22],
    [21, 2, 22],
    [10, -2, 10],
    [11, -2, 10],
  ])('font size %i bumped by %i is %i', (size, step, expected) => {
    expect(bumpFontSize(size, step)).toBe(expected)
  })

  it.each([
    [1, -1, 66],
    [66, 1, 1],
    [5, 1, 6],
    [5, -1, 4],
    [0, 1, 2],
    [1.5, -1, 66],
  ])('avatar %j stepped by %i shows %i', (from, step, expected) => {
    expect(cycleAvatarNumber(from, step)).toBe(expected)
  })

  it.each([
    ['a plain message at the user size', { textColor: '#112233' }, 16, { fontSize: '16px', color: '#112233' }],
    ['a bold message one pixel smaller', { textBold: true }, 16, { fontSize: '15px', fontWeight: '600' }],
    ['14 px when the size is unset', {}, undefined, { fontSize: '14px' }],
    ['a colour that is no colour is dropped', { textColor: 'red;background:url(x)' }, 14, { fontSize: '14px' }],
  ])('%s', (_case, message, size, style) => {
    expect(messageContentStyle(message, size)).toEqual(style)
  })
})
