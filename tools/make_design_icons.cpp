// Writes the build's "Design" icon drawing: every picture of the design dialogs laid out by the
// editor's own layout from the construct samples (DesignPictures), so a changed layout rule changes
// its picture. Fails when a row's change moves nothing in its sample.
// Usage: make_design_icons <Data folder with the fonts> <output Design.ambrel>
#include "tools/DesignPictures.h"
#include "tools/IconText.h"

#include <cstdio>

namespace oq {
namespace {

int Run(int argc, char **argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "Usage: make_design_icons <Data folder> <output Design.ambrel>\n");
        return 1;
    }
    SampleLayouter layouter(argv[1]);
    if (!layouter.IsReady())
    {
        std::fprintf(stderr, "Error: the recording renderer did not start\n");
        return 1;
    }
    DesignPictureMaker maker(layouter);
    std::string error;
    if (!maker.Make(&error))
    {
        std::fprintf(stderr, "Error: %s\n", error.c_str());
        return 1;
    }
    return WriteIconDrawing(argv[2], WriteDesignPictures(maker.pictures)) ? 0 : 1;
}

}  // namespace
}  // namespace oq

int main(int argc, char **argv) { return oq::Run(argc, argv); }
