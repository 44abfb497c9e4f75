#pragma once
// Everything the game remembers between runs, in the preference store: the one shared door
// to it. Each stored value is a static property (reading fetches from the store, assigning
// writes it at once: there is no save file and no batching) plus keyed operations that build
// a key from a fixed prefix and a scene object's name.
//
//   GlobalData::Cash = GlobalData::Cash + 150;
//   if (GlobalData::GetAreaPref(name)) ...
//   GlobalData::UseWorkerSpeedKeyOf(managerNumber);  // then GlobalData::WorkerMovementSpeed
//
// Keys are exact and are the save format: composed keys are the prefix followed directly by
// the name or the decimal number, with no separator. Absent keys read as 0 / 0.0.
//
// The store is the running world's (World::prefs()), bound by the game session
// (GameSession.h) or by a test through Bind(). With no store bound every read gives its
// default and every write is dropped, with one error line until a store is bound.
// All of it is main-thread only.
#include <optional>
#include <string>
#include <string_view>

#include "game/core/Helper.h"

namespace engine {
class PreferenceStore;
}

class GlobalData {
 public:
  GlobalData() = delete;

  // ---- property kinds ----------------------------------------------------------------------
  // Each reads the key its field holds at the moment of the read, so a rewritten field
  // (see the four per-shop and per-manager keys below) redirects the property.
  class IntProperty {
   public:
    constexpr explicit IntProperty(const std::string* key) : key_(key) {}
    int get() const;
    void set(int value) const;
    operator int() const { return get(); }
    const IntProperty& operator=(int value) const {
      set(value);
      return *this;
    }
    const std::string& key() const { return *key_; }

   private:
    const std::string* key_;
  };

  class FloatProperty {
   public:
    constexpr explicit FloatProperty(const std::string* key) : key_(key) {}
    float get() const;
    void set(float value) const;
    operator float() const { return get(); }
    const FloatProperty& operator=(float value) const {
      set(value);
      return *this;
    }
    const std::string& key() const { return *key_; }

   private:
    const std::string* key_;
  };

  // An int key read as a flag that is set only when the value is exactly 1 (2 reads false);
  // true is written as 1, false as 0.
  class ExactlyOneProperty {
   public:
    constexpr explicit ExactlyOneProperty(const std::string* key) : key_(key) {}
    bool get() const;
    void set(bool value) const;
    operator bool() const { return get(); }
    const ExactlyOneProperty& operator=(bool value) const {
      set(value);
      return *this;
    }
    const std::string& key() const { return *key_; }

   private:
    const std::string* key_;
  };

  // ---- the store ---------------------------------------------------------------------------
  // nullptr unbinds. Binding (to anything) re-arms the one-time "no store" error.
  static void Bind(engine::PreferenceStore* store);
  static engine::PreferenceStore* Bound();

  // Direct access for the keys components use with literal strings ("Setting", "FirstPlay",
  // "FirstAd", "FirstAdToPlay", "ShopCompleted", "lastSpinTime", "money").
  static int GetInt(std::string_view key, int defaultValue = 0);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static std::string GetString(std::string_view key, std::string_view defaultValue = {});
  static void SetInt(std::string_view key, int value);
  static void SetFloat(std::string_view key, float value);
  static void SetString(std::string_view key, std::string_view value);
  // Asks the store to write out now (done once, right after the player's position is saved).
  static void Save();

  // ---- checked reads ---------------------------------------------------------------------
  // A stored value is checked where it is read against what the game could have written
  // under its key. A value outside [lo, hi], or one stored as another type (text where a
  // number belongs), gets one warning naming the key (once per key while a store is bound)
  // and is then treated as absent or clamped; the rest of the save is untouched, and nothing
  // is written back here.
  // Absent or unusable: nullopt (the warning says it is read as absent).
  static std::optional<int> GetIntChecked(std::string_view key, int lo, int hi);
  // Absent: `absent`; out of range: the nearer end of [lo, hi]; another type: `absent`.
  static int GetIntClamped(std::string_view key, int lo, int hi, int absent = 0);
  // Whether the key holds a value of any type.
  static bool HasKey(std::string_view key);
  // The warning of the checked reads, for callers that check a value against more than a
  // range (once per key, like theirs).
  static void WarnStoredValue(std::string_view key, const std::string& value, const std::string& reading);

  // ---- key fields: one per key, named after it with a leading underscore -------------------
  // Assigned once. The four marked "rewritten" are pointed at a per-shop or per-manager key
  // by the components that use them (and are not put back afterwards); ResetKeyFields
  // restores them when a world goes away.
  static inline std::string _Cash = "Cash";
  static inline std::string _Diamond = "Diamond";
  static inline std::string _Coins = "Coins";
  static inline std::string _PlayerX = "PlayerX";
  static inline std::string _PlayerY = "PlayerY";
  static inline std::string _PlayerZ = "PlayerZ";
  static inline std::string _PlayerSpeed = "PlayerSpeed";
  static inline std::string _PlayerCapacity = "PlayerCapacity";
  static inline std::string _PlayerInShop = "PlayerInShop";
  static inline std::string _SelectedCharacter = "_SelectedCharacter";
  static inline std::string _FirstRun = "FirstRun";
  static inline std::string _Sound = "Sound";
  static inline std::string _Music = "Music";
  static inline std::string _Vibration = "Vibration";
  static inline std::string _WorkersUnlocked = "WorkersUnlocked";                    // rewritten: + manager number
  static inline std::string _WorkerSpeed = "WorkerSpeed";                            // rewritten: + manager number
  static inline std::string _WorkerCapacity = "WorkerCapacity";                      // rewritten: + manager number
  static inline std::string _CashierAtCustomerCounter = "CashierAtCustomerCounter";  // rewritten: + shop name
  static inline std::string _CashierAtDriveThruCounter = "CashierAtDriveThruCounter";
  static inline std::string _currentStepNumber = "currentStepNumber";
  static inline std::string _progressFiller = "progressFiller";
  static inline std::string _CollectItemTutorial = "CollectItemTutorial";
  static inline std::string _DropItemTutorial = "DropItemTutorial";
  static inline std::string _CollectGarbageTutorial = "CollectGarbageTutorial";
  static inline std::string _DroneItemTutorialForPackageTable = "DroneItemTutorialForPackageTable";
  static inline std::string _CollectPackageItemTutorial = "CollectPackageItemTutorial";
  static inline std::string _TrashGarbageTutorial = "TrashGarbageTutorial";
  static inline std::string _HRTutorial = "HRTutorial";
  static inline std::string _HRTutorialMake = "HRTutorialMake";
  static inline std::string _DoorCoins = "DoorCoins";
  static inline std::string _DoorCoinsCollect = "DoorCoinsCollect";
  static inline std::string _FreeItemTutorial = "_FreeItemTutorial";
  static inline std::string _MartMapEnvTheme = "_MartMapEnvTheme";
  static inline std::string _IAPSkates = "_IAPSkates";
  static inline std::string _IAPSpeedBoost = "_IAPSpeedBoost";
  static inline std::string _PlayerOfficeNumbwe = "_PlayerOfficeNumbwe";
  // Prefixes of the keyed operations.
  static inline std::string _Area = "Area";
  static inline std::string _AreaPrice = "AreaPrice";
  static inline std::string _AreaFirstVist = "AreaFirstVist";
  static inline std::string _MoneyData = "MoneyData";
  static inline std::string _MoneyValue = "MoneyValue";
  static inline std::string _MachineData = "MachineData";
  static inline std::string _currentMachineUpgradeLevel = "currentMachineUpgradeLevel";
  static inline std::string _UpgradeNodes = "UpgradeNodes";
  static inline std::string _CounterData = "CounterData";

  // ---- properties --------------------------------------------------------------------------
  // Currencies (the ledger keeps the live amounts; these are the stored copies).
  static inline const IntProperty Cash{&_Cash};
  static inline const IntProperty Diamond{&_Diamond};
  static inline const IntProperty Coins{&_Coins};
  // The player: world position, upgrade levels, last shop walked into, chosen look.
  static inline const FloatProperty PlayerX{&_PlayerX};
  static inline const FloatProperty PlayerY{&_PlayerY};
  static inline const FloatProperty PlayerZ{&_PlayerZ};
  static inline const IntProperty PlayerMovementSpeed{&_PlayerSpeed};
  static inline const IntProperty PlayerCapacity{&_PlayerCapacity};
  static inline const IntProperty PlayerInShopNo{&_PlayerInShop};
  static inline const IntProperty Character{&_SelectedCharacter};
  static inline const IntProperty FirstRun{&_FirstRun};
  // Settings: 1 on, 0 off.
  static inline const IntProperty Sound{&_Sound};
  static inline const IntProperty Music{&_Music};
  static inline const IntProperty Vibration{&_Vibration};
  // Staff, through the rewritten key fields.
  static inline const IntProperty WorkersUnlocked{&_WorkersUnlocked};
  static inline const IntProperty WorkerMovementSpeed{&_WorkerSpeed};
  static inline const IntProperty WorkerCapacity{&_WorkerCapacity};
  static inline const ExactlyOneProperty IsCashierAtCustomerCounter{&_CashierAtCustomerCounter};
  static inline const ExactlyOneProperty IsCashierAtDriveThruCounter{&_CashierAtDriveThruCounter};
  // Tutorial and guidance.
  static inline const IntProperty currentStepNumber{&_currentStepNumber};
  static inline const FloatProperty ProgressFiller{&_progressFiller};
  static inline const IntProperty CollectItemTutorial{&_CollectItemTutorial};
  static inline const IntProperty DropItemTutorial{&_DropItemTutorial};
  static inline const IntProperty CollectGarbageTutorial{&_CollectGarbageTutorial};
  static inline const IntProperty DoneItemTutorialForPackageTable{&_DroneItemTutorialForPackageTable};
  static inline const IntProperty CollectPackageItemTutorial{&_CollectPackageItemTutorial};
  // One key behind three properties: the small stage counter of the first sale, bill,
  // collection and trash (0 -> 1 -> 2 -> 3).
  static inline const IntProperty TrashGarbageTutorial{&_TrashGarbageTutorial};
  static inline const IntProperty SaleItemOnCounterTutorial{&_TrashGarbageTutorial};
  static inline const IntProperty SaleItemOnBillCounterTutorial{&_TrashGarbageTutorial};
  static inline const IntProperty HRTutorial{&_HRTutorial};
  static inline const IntProperty HRTutorialMake{&_HRTutorialMake};
  static inline const IntProperty DoorCoins{&_DoorCoins};
  static inline const IntProperty DoorCoinsCollect{&_DoorCoinsCollect};
  static inline const FloatProperty FreeItemTutorial{&_FreeItemTutorial};
  // Meta-game.
  static inline const IntProperty MartMapEnvoTheme{&_MartMapEnvTheme};
  static inline const IntProperty IAPSkates{&_IAPSkates};
  static inline const IntProperty IAPSpeedBoast{&_IAPSpeedBoost};
  static inline const IntProperty playerOfficeNumber{&_PlayerOfficeNumbwe};

  // ---- keyed operations (prefix + name) ------------------------------------------------------
  static void SetAreaPref(std::string_view AreaName, int status);       // "Area" + name
  static bool GetAreaPref(std::string_view AreaName);                   // true only when exactly 1
  static void SetAreaPricePref(std::string_view AreaName, int amount);  // "AreaPrice" + name
  static int GetAreaPricePref(std::string_view AreaName);
  static void SetAreaFirstVisit(std::string_view AreaName, int value);  // "AreaFirstVist" + name
  static int GetAreaFirstVisit(std::string_view AreaName);
  static void SetMoneyData(std::string_view AreaName, int amount);  // "MoneyData" + name
  static int GetMoneyData(std::string_view AreaName);
  // What the notes of a pile are worth together ("MoneyValue" + name), stored beside their
  // count so that a restart lays the pile again at its value, whole. Saves from before it
  // have only the count.
  static void SetMoneyValue(std::string_view AreaName, int value);      // "MoneyValue" + name
  static void SetMachineData(std::string_view MachineName, int value);  // "MachineData" + name
  static int GetMachineData(std::string_view MachineName);
  static void SetMachineUpgrade(std::string_view MachineName, int value);  // "currentMachineUpgradeLevel" + name
  static int GetMachineUpgrade(std::string_view MachineName);
  static void SetUpgradeNode(std::string_view NodeName, int value);  // "UpgradeNodes" + name
  static int GetUpgradeNode(std::string_view NodeName);
  static void SetCounterData(std::string_view CounterName, int value);  // "CounterData" + name
  static int GetCounterData(std::string_view CounterName);
  // The shop's name alone ("Shop1"): the number of racks unlocked there. Set adds 1.
  static void SetRackUnlock(Helper::Shop shopname);
  static int GetRackUnlock(Helper::Shop shopname);

  // ---- the rewritten key fields --------------------------------------------------------------
  // Point a field at its per-shop / per-manager key ("CashierAtCustomerCounter" + "Shop2",
  // "WorkerSpeed" + "0"); the matching property then reads and writes that key.
  static void UseCashierAtCustomerCounterKeyOf(Helper::Shop shop);
  static void UseWorkersUnlockedKeyOf(int managerNumber);
  static void UseWorkerSpeedKeyOf(int managerNumber);
  static void UseWorkerCapacityKeyOf(int managerNumber);
  // Reads of a given shop's / manager's key that leave the shared field alone, for readers
  // that must not depend on which shop or manager last rewrote it.
  static bool IsCashierAtCustomerCounterIn(Helper::Shop shop);
  static int WorkersUnlockedOf(int managerNumber);
  // Every rewritten field back to its bare key.
  static void ResetKeyFields();

  // ---- keys used directly with literal strings -----------------------------------------------
  static constexpr std::string_view kSettingKey = "Setting";
  static constexpr std::string_view kFirstPlayKey = "FirstPlay";
  static constexpr std::string_view kFirstAdKey = "FirstAd";
  static constexpr std::string_view kFirstAdToPlayKey = "FirstAdToPlay";
  static constexpr std::string_view kShopCompletedKey = "ShopCompleted";
  static constexpr std::string_view kLastSpinTimeKey = "lastSpinTime";  // string, absent = ""
  static constexpr std::string_view kMoneyKey = "money";                // int, absent = 300
  static constexpr int kMoneyDefault = 300;
  // The wheel's two keys with their own absent values.
  static std::string LastSpinTime() { return GetString(kLastSpinTimeKey); }
  static void SetLastSpinTime(std::string_view text) { SetString(kLastSpinTimeKey, text); }
  static int WheelMoney() { return GetInt(kMoneyKey, kMoneyDefault); }
};
