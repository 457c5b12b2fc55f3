#pragma once
// The program finds its adapters, player library and resources beside the folder it runs from,
// so the live benchmark runs from a scratch tree of the staged one, linked in.
namespace livewall {

// Lays out the tree, names it in the tree variable and runs this program again from its bin/;
// returns only on failure.
int RunFromScratchTree(char** argv);

}  // namespace livewall
