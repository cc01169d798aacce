#pragma once
// Asks the ads front for a rewarded video and pays its reward at most once, however often or late the
// front reports success.

#include <functional>

namespace RewardedVideo {

// Whether a rewarded video can be shown now.
bool Available();
// Shows one; `onReward` runs once when it is earned. A video closed without reward calls nothing.
void Show(std::function<void()> onReward);
// `onReward` wrapped so that it runs on the first call only: what Show hands to the ads front.
std::function<void()> OncePerVideo(std::function<void()> onReward);

} // namespace RewardedVideo
