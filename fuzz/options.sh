# The libFuzzer options of every run of a target, for the scripts in this folder (sourced).
#
# Inputs up to 4 KiB (a reply is at most 301 bytes and the files that matter are small; larger
# inputs only slow the search down); one input running 10 s is a hang; 2 GiB is a blow-up.
#
# The entropic scheduler counts how often each feature has been seen and favours inputs with
# rare ones. The libFuzzer of clang 14 keeps every feature seen fewer than 255 times in its list
# of rare features and searches that list for every feature of every input; starting from a
# corpus of hundreds of inputs, the list holds thousands of features until new ones turn up, and
# the search then takes a fifth to a quarter of the receive target's time. With the threshold
# at 0 the list keeps the 100 rarest features, the number the scheduler is built around.
FUZZ_OPTIONS=(-max_len=4096 -timeout=10 -rss_limit_mb=2048 -entropic_feature_frequency_threshold=0)
