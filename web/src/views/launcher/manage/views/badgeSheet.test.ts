import { describe, expect, it } from 'vitest'
import { PERMISSION_BADGES } from '../rules/permissions'
import { badgeCells, badgeRules } from './badgeSheet'

describe('the permission badges’ markup', () => {
  it('names each badge by its label, escaped, and switches it off by class', () => {
    const [cell] = badgeCells(PERMISSION_BADGES.slice(0, 1), () => 'Kick "<b>" & co')
    expect(cell.on).toBe(
      '<span role="img" class="rm-perm-badge rm-perm-red rm-perm-icon--kickout" title="Kick &quot;&lt;b&gt;&quot; &amp; co" aria-label="Kick &quot;&lt;b&gt;&quot; &amp; co"></span>',
    )
    expect(cell.off).toContain('class="rm-perm-badge rm-perm-red rm-perm-icon--kickout rm-perm-badge--off"')
  })

  it('gives every badge its picture', () => {
    const rules = badgeRules().split('\n')
    expect(rules).toHaveLength(15)
    expect(rules).toContain('.rm-perm-icon--manageMasterGirls{background-image:url("/img/perm/masterGirl.png")}')
  })
})
