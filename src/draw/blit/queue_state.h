// The state of the two Direct3D draw queues, shared by the hand-over point
// (draw/blit/queue.h) and the opening and closing operations (draw/blit/batch.h).
#pragma once
#include <vector>

#include "draw/blit/queue.h"

extern std::vector<DDFILLREC> g_FillQueue;
extern std::vector<DDBATCHREC> g_BatchQueue;
extern std::vector<DDBATCHTEX> g_BatchTexture;
extern int g_bFillQueue;
extern int g_bBatch;
extern int g_bBatchSort;
extern int g_nBatchSeq;

// Key bases of the sort table: the n-th source entered (from 0) gets n * step + step.
constexpr int32_t kBatchKeyStep = 100000;

// Releases the vertex and index buffers of the run being drawn and its vertices.
void DDReleaseRunBuffers();
