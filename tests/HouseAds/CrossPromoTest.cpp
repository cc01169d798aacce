// Cross-promotion: the icon row shows every designers' default icon until the house-ads channel has
// a complete ad, then (on UpdateAdsAssets) up to three icons of the server's ads in list order; the
// native slot shows the first ad's banner; a tap leaves only through the parental gate.

#include "../Ads/AdsFixture.h"
#include "Engine/UI/Canvas.h"
#include "Platform/Ads/ParentalGate.h"
#include "QFXLib/Common/FileLib.h"
#include "QFXLib/NET/Ads/Vexa/CrossPromoIcon/NativeCrossPromo.h"
#include "QFXLib/NET/Ads/Vexa/CrossPromoIcon/VexaAdsIconManager.h"
#include "QFXLib/NET/Ads/Vexa/VexaAdsManager.h"

#include <fstream>
#include <iterator>

using namespace AdsTest;
using QFX::Ads::AdAsset;
using QFX::Ads::CrossPromo::NativeCrossPromo;
using QFX::Ads::CrossPromo::VexaAdsIconManager;

namespace {

// The file is read in binary so that no byte of the image is altered on the way to the decoder. A
// file that can't be opened raises no error here: the iterators yield an empty string, and that is
// what gets converted.
std::shared_ptr<Engine::Sprite> SpriteOf(const std::string& file) {
    std::ifstream in(std::string(BORRIK_SOURCE_DIR) + "/Server/house-ads/" + file, std::ios::binary);
    return QFX::Common::FileLib::ConvertBytesToSprite(std::string(std::istreambuf_iterator<char>(in), {}),
                                                      file);
}

// Reads the whole file afresh on each call. If nothing has been written yet the result is an empty
// string, so a search in it fails as a plain expectation.
std::string ReadLinks() {
    std::ifstream in(QFX::Common::FileLib::ConvertShortPathToFullPath("opened-links.txt"));
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct CrossPromo : AdsFixture {
    Engine::GameObject* canvas = nullptr;
    void SetUp() override {
        AdsFixture::SetUp();
        canvas = Engine::GameObject::Create("Canvas", nullptr, true);
        canvas->AddComponent<Engine::UI::Canvas>();
    }
    // Five complete server ads, as the channel has them once its downloads are done.
    void FiveAdsReady() {
        auto* house = Front()->VexaAdsControl();
        // Three games fill five ads, so names and pictures repeat; the index at the end of the URL
        // is what tells them apart. Ads 0 and 3 are both puddle-jump, but their links end in 0 and
        // 3.
        const char* games[] = {"puddle-jump", "starry-seas", "moss-garden", "puddle-jump", "starry-seas"};
        for (int i = 0; i < 5; ++i) {
            const std::string g = games[i];
            house->ListAdAssets().push_back(
                std::make_shared<AdAsset>(SpriteOf(g + "-icon.png"), SpriteOf(g + "-banner.png"), "/v.mp4", g,
                                          "https://store.example.org/app/" + std::to_string(i)));
        }
        // The list is filled and the flag set before the event fires, so a listener that reads
        // them during Invoke finds all five ads.
        house->SetAdsAssetsAble(true);
        house->UpdateAdsAssets().Invoke();
    }
};

TEST_F(CrossPromo, RowShowsTheDefaultIconsThenThreeServerIconsInListOrder) {
    StartLoaded();
    auto* row =
        h->Instantiate("Ads/CrossPromoIcons", canvas->GetTransform())->GetComponent<VexaAdsIconManager>();
    h->Step(2);
    ASSERT_EQ(row->ItemIcons().size(), row->defaultIcons.size());
    // Without the fixed count, an empty row with no default icons would pass the comparison above
    // and skip the loop.
    ASSERT_EQ(row->ItemIcons().size(), 2u);
    for (std::size_t i = 0; i < row->ItemIcons().size(); ++i) {
        EXPECT_EQ(row->ItemIcons()[i]->url, row->defaultLink[i]);
        EXPECT_EQ(row->ItemIcons()[i]->icon->sprite, row->defaultIcons[i]);
    }

    FiveAdsReady();
    // No frame runs between the event and this check, so the row has to clear itself inside its
    // handler.
    EXPECT_TRUE(row->ItemIcons().empty()) << "cleared at once, filled 0.1 s later";
    h->Seconds(0.2f);
    ASSERT_EQ(row->ItemIcons().size(), 3u);
    auto& list = Front()->VexaAdsControl()->ListAdAssets();
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(row->ItemIcons()[i]->url, list[i]->UrlGame());
        EXPECT_EQ(row->ItemIcons()[i]->icon->sprite, list[i]->Icon());
    }
    h->Step(); // the cleared icons were destroyed at once
    // Counts the real children, not the row's own list: two defaults left behind would make five.
    EXPECT_EQ(row->contentIcons->ChildCount(), 3) << "the default icons are gone";

    // The second icon is tapped, so the link must end in 1; a row that opened its first ad
    // whatever was tapped would fail.
    h->TapObject(row->ItemIcons()[1]->GetGameObject()->Path());
    h->Step(2);
    auto* gate = Platform::Ads::ParentalGate::Current();
    ASSERT_NE(gate, nullptr) << "a tap on an icon asks the grown-ups first";
    h->TapObject("ParentalGate/Window/Answer" + std::to_string(gate->CorrectAnswer()));
    h->Step(2);
    EXPECT_NE(ReadLinks().find("https://store.example.org/app/1"), std::string::npos);
}

TEST_F(CrossPromo, NativeSlotTakesTheFirstAdsBannerAndCountsEveryDisplay) {
    StartLoaded();
    auto* slot =
        h->Instantiate("Ads/NativeCrossPromo", canvas->GetTransform())->GetComponent<NativeCrossPromo>();
    h->Step(2);
    EXPECT_EQ(slot->url, "") << "no server ad yet: the slot keeps what its screen gave it";
    FiveAdsReady();
    EXPECT_EQ(slot->url, "https://store.example.org/app/0");
    EXPECT_EQ(slot->icon->sprite, Front()->VexaAdsControl()->ListAdAssets()[0]->Banner());
    // Displays logged so far are taken as the baseline, so only the one caused by switching the
    // slot off and on is counted.
    const int before = h->Log().Count(Engine::LogLevel::Info, "native_display");
    slot->GetGameObject()->SetActive(false);
    slot->GetGameObject()->SetActive(true);
    EXPECT_EQ(h->Log().Count(Engine::LogLevel::Info, "native_display"), before + 1);
}

} // namespace
