// The room's design colours as CSS variables on the page's root element. Each falls back to the default design
// when the room's value is empty (or is not a colour at all).
import type { RoomDesign } from '@/realtime'
import { isCssColour } from '../cssColour'

const DESIGN_VARIABLES = [
  ['--room-titlebar-color', 'titleBarColor', '#eaeefb'],
  ['--room-back-color', 'backColor', '#e3ebfb'],
  ['--room-frame-color', 'frameColor', '#e3ebfb'],
  ['--room-border-color', 'borderColor', '#013a92'],
  ['--room-font-color', 'fontColor', '#0a2881'],
] as const

export type DesignVars = Record<(typeof DESIGN_VARIABLES)[number][0], string>

export function roomDesignVars(design: Partial<RoomDesign> | null | undefined): DesignVars {
  const vars = {} as DesignVars
  for (const [name, field, fallback] of DESIGN_VARIABLES) {
    const value = design?.[field]
    vars[name] = isCssColour(value) ? value.trim() : fallback
  }
  return vars
}
