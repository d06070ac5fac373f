// Marks this program as a test runner, so the language setting keeps its
// value in a private store and never touches the user's own choice.
extern "C" {
extern const bool dorvel_test_runner_loaded;
const bool dorvel_test_runner_loaded = true;
}
