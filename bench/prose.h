// The texts the benchmarks edit: English-like prose made from a fixed word
// list by a fixed-seed generator, so every run edits the same bytes.
#pragma once

#include <cstddef>
#include <string>

namespace bench {

// One body of prose in two forms.
struct Corpus {
  std::string wrapped;  // paragraphs of running text, CR LF only between paragraphs
  std::string hard;     // the same words with CR LF at the end of every line
};

// Lines of about lineColumns columns in paragraphs of several lines, as many
// as keep the hard form within hardLimit bytes.
Corpus makeCorpus(size_t hardLimit, int lineColumns);

// Running prose without line ends, exactly bytes long, from its own seed.
std::string makeProse(size_t bytes, unsigned seed);

}  // namespace bench
