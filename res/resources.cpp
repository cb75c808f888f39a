// The compiled-in resources (dialog templates under :/dialogs, pictures under :/).
// This unit only gives the library a body; the resource data is linked with it.
namespace kestrane_resources {
int Anchor() { return 0; }
}  // namespace kestrane_resources
