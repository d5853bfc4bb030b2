#pragma once

#include "editor/app/EditorServices.h"

#include <cstdint>

namespace oq {

// The start-up messages.
constexpr const char *kNoEmbeddingMessage = "OLE embedding is not available on Linux.";
constexpr const char *kNoGraphicsMessage =
    "This application cannot run because no compatible graphics processor is available.\n\n"
    "Orlendo Quist requires OpenGL 3.3.";
constexpr const char *kNoDisplayMessage =
    "Orlendo Quist cannot run because there is no display to show its window on.";
constexpr const char *kDisplayRefusedMessage =
    "Orlendo Quist cannot run because its display refused the connection or cannot be reached.";
constexpr const char *kBadDocumentMessage =
    "This file cannot be opened because it does not contain valid Orlendo Quist equation data.";
constexpr const char *kMissingDocumentMessage = "This file cannot be opened because it does not exist.";
constexpr const char *kUnreadableDocumentMessage =
    "This file cannot be opened because you have no permission to read it.";
constexpr const char *kFolderDocumentMessage = "This file cannot be opened because it is a folder.";
constexpr const char *kFailedReadDocumentMessage = "This file cannot be opened because it could not be read.";

// The message for why the main window could not be opened (a kStart... cause): the display's
// messages, else the graphics processor's.
const char *DescribeGraphicsFailure(uint32_t cause);

// The message of a document that could not be opened: what keeps its file from being read, or the
// bad-document message when it can be read (its content is not a valid equation).
const char *DescribeDocumentOpenFailure(const char *path);
// The message for the error number of a failed open of a document.
const char *DescribeDocumentOpenError(int error);

// What the command line asks for: the embedded start, the empty equation with the user's default
// design, or a document path (made absolute against the working directory at start, never cut).
struct StartRequest
{
    bool embedding = false;
    TextString documentPath;  // empty: the empty equation
};

// argv[1] decides: "-Embedding" in its first ten bytes (case-sensitive) is the embedded start, any
// other argument starting with '-' the empty equation, else the document path; further arguments
// are ignored.
StartRequest ReadCommandLine(int argc, const char *const *argv);

// The editor program from start to exit over the services: the main window, renderer, fonts,
// document, preferences and shared interface resources, the main loop until QuitRequested, the
// shut-down. The caller has set the process up (EnableFlushToZero, InstallMemoryManager). Returns
// the exit code (kExitSuccess, kExitFailure, kExitEmbedding).
[[nodiscard]] int RunEditor(int argc, const char *const *argv, EditorServices &services);

}  // namespace oq
