* Under the script fuzzer MemoWrit and MemoRead reach no file: MemoWrit gives
* .F. and writes nothing, MemoRead gives "". CI runs this in an empty folder
* and fails when a file appears there.
? MemoWrit("written-by-a-fuzzed-script", "x")
? MemoRead("written-by-a-fuzzed-script")
? MemoWrit("written-by-a-fuzzed-script")
