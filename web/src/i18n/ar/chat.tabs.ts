export default {
  tabs: {
    rooms: 'الغرف',
    favorites: 'المفضلة',
    celebrities: 'المشاهير',
    root: 'الروت',
    support: 'خدمة العملاء',
  },
}
