#pragma once
// The coin's chime: the coin clip of the sound table on the sound player's effect channel, silent
// while sound is muted.

void PlayCoinSound();
